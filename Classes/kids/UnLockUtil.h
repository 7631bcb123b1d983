#pragma once
#include <string>

// Which patient the running scene belongs to: "mommy1" (the mother) or
// "baby1" (the baby) once a patient scene has been entered.
class UnLockUtil {
public:
    static UnLockUtil* shareUnlockUtil();

    void setCurAnimal(const std::string& name) { m_curAnimal = name; }
    std::string getCurAnimal() const { return m_curAnimal; }

    std::string m_curAnimal = "man1";

private:
    UnLockUtil() = default;
};
