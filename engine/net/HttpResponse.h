#pragma once
#include <string>
#include <vector>

namespace engine {

// The outcome of one HTTP request, handed to its callback on the engine thread.
struct HttpResponse {
    std::string url;                 // as asked for
    long statusCode = 0;             // the final reply's status; 0 when no reply came
    std::vector<unsigned char> body; // the whole body (also for an error status)
    bool success = false;            // a 2xx reply read in full
    std::string error;               // why it failed ("" on success)

    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

} // namespace engine
