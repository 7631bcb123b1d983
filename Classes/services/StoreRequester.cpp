/*
 * Issues a GET whose callback holds a reference to the requester, keeping it alive until the
 * answer arrives.
 */
#include "services/StoreRequester.h"

#include "engine/base/RefPtr.h"
#include "engine/net/HttpClient.h"

using namespace engine;

void StoreRequester::send(const std::string& address) {
    RefPtr<StoreRequester> keep(this);
    HttpClient::instance().get(address, [keep](const HttpResponse& r) { keep->Done(r); });
}

void StoreRequester::Done(const HttpResponse&) {}
