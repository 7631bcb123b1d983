#pragma once
#include "engine/actions/Action.h"

namespace engine {

// Scales the node to (sx, sy) in `duration` seconds.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_fromX = 1, m_fromY = 1;
    float m_toX = 1, m_toY = 1;
};

// Multiplies the node's scale by (sx, sy) over `duration` seconds.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;

protected:
    float m_factorX = 1, m_factorY = 1;
};

// Turns the node to `degrees` (clockwise) the short way round, in `duration` seconds.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_to = 0;
    float m_from = 0;
    float m_turn = 0;   // signed, at most half a turn
};

// Turns the node by `degrees` (clockwise; negative turns back) in `duration` seconds.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_by = 0;
    float m_from = 0;
};

} // namespace engine
