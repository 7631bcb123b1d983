/*
 * Translates two Java call-backs into event names and passes them to one replaceable hook.
 */
#include "services/HelperNatives.h"

#include <atomic>

namespace {
std::atomic<HelperNatives::EventHook> g_hook{nullptr};
} // namespace

void HelperNatives::setEventHook(EventHook hook) { g_hook.store(hook); }

void HelperNatives::deliver(const char* event) {
    // The hook is loaded once, so the pointer tested is the pointer called even if another thread
    // clears it in between.
    if (EventHook hook = g_hook.load()) hook(event);
}

extern "C" {

JNIEXPORT void JNICALL Java_com_VEL_common_Helper_nativeDialogOnClick(JNIEnv*, jclass, jint button) {
    HelperNatives::deliver(button == -1 ? "alertViewYes" : "alertViewNo");
}

JNIEXPORT void JNICALL Java_com_VEL_common_Helper_nativeOnImageSavedToGallery(JNIEnv*, jclass, jboolean ok) {
    HelperNatives::deliver(ok ? "saveToPhotosAlbumSuccess" : "saveToPhotosAlbumFail");
}

}
