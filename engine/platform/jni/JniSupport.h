#pragma once
#include <jni.h>

#include <string>

namespace engine {

// The game's hold on the host's Java virtual machine. The host hands over its
// machine once (JNI_OnLoad on a phone, a test that creates one on the desktop);
// every call from the engine's thread then gets an environment attached to it.
class JniSupport {
public:
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();
    // The calling thread's environment, attaching the thread when needed; null without a machine.
    static JNIEnv* env();

    // A static method of a host class, looked up by class path, name and signature.
    // A failed lookup clears the pending Java exception and leaves `ok` false.
    struct StaticMethod {
        JNIEnv* env = nullptr;
        jclass cls = nullptr;       // a local reference, released by release()
        jmethodID method = nullptr;
        bool ok() const { return env && cls && method; }
        void release();
    };
    static StaticMethod findStatic(const char* classPath, const char* name, const char* signature);

    // UTF-8 text to a new local host string (null on failure; released by the caller).
    static jstring newString(JNIEnv* env, const std::string& text);
    // A host string's text ("" for null).
    static std::string toString(JNIEnv* env, jstring s);
    // Logs and clears a pending exception; true when there was one.
    static bool clearException(JNIEnv* env, const char* what);
};

} // namespace engine
