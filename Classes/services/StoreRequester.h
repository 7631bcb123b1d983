#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace engine { struct HttpResponse; }

// Sends an entry's click report; what comes back does not matter.
class StoreRequester : public engine::Ref {
public:
    void send(const std::string& address);
    void Done(const engine::HttpResponse& response);
};
