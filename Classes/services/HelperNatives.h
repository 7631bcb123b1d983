#pragma once
#include <jni.h>

// What the host's Helper class calls back: a message-box button and the end of
// saving a picture to the gallery. They name the event and hand it to a hook
// that does nothing unless one is set; they touch no game state and may be
// called on any host thread.
namespace HelperNatives {
using EventHook = void (*)(const char* event);
void setEventHook(EventHook hook);
// Hands an event to the hook, if one is set.
void deliver(const char* event);
} // namespace HelperNatives

extern "C" {
JNIEXPORT void JNICALL Java_com_VEL_common_Helper_nativeDialogOnClick(JNIEnv* env, jclass cls, jint button);
JNIEXPORT void JNICALL Java_com_VEL_common_Helper_nativeOnImageSavedToGallery(JNIEnv* env, jclass cls, jboolean ok);
}
