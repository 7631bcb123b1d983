/*
 * Holds the process's Java virtual machine and wraps the JNI steps that can fail, turning failures
 * into null or empty results with the exception cleared where one is checked. The machine must be
 * set before any lookup; until then env gives null and findStatic returns a handle without class
 * or method.
 */
#include "engine/platform/jni/JniSupport.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
JavaVM* g_vm = nullptr;
}

void JniSupport::setJavaVM(JavaVM* vm) { g_vm = vm; }

JavaVM* JniSupport::javaVM() { return g_vm; }

JNIEnv* JniSupport::env() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    // A JNIEnv belongs to one thread, so it is asked for each time and not cached. A thread
    // unknown to the machine is attached on demand.
    jint got = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    if (got == JNI_EDETACHED && g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK)
        return env;
    log("JniSupport: could not get an environment for this thread");
    return nullptr;
}

bool JniSupport::clearException(JNIEnv* env, const char* what) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    log("JniSupport: %s failed (exception cleared)", what);
    return true;
}

// Nulling the class makes a second release harmless; env is left in place.
void JniSupport::StaticMethod::release() {
    if (env && cls) env->DeleteLocalRef(cls);
    cls = nullptr;
    method = nullptr;
}

JniSupport::StaticMethod JniSupport::findStatic(const char* classPath, const char* name, const char* signature) {
    StaticMethod m;
    m.env = env();
    if (!m.env) return m;
    m.cls = m.env->FindClass(classPath);
    if (!m.cls) {
        clearException(m.env, (std::string("finding class ") + classPath).c_str());
        return m;
    }
    m.method = m.env->GetStaticMethodID(m.cls, name, signature);
    if (!m.method) {
        clearException(m.env, (std::string("finding method ") + name).c_str());
        // Drops the class too, so a failed lookup leaves the caller no reference to free.
        m.release();
    }
    return m;
}

jstring JniSupport::newString(JNIEnv* env, const std::string& text) {
    jstring s = env->NewStringUTF(text.c_str());
    if (!s) clearException(env, "NewStringUTF");
    return s;
}

std::string JniSupport::toString(JNIEnv* env, jstring s) {
    if (!s) return std::string();
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return std::string();
    // Copied before the release, after which chars is no longer valid.
    std::string text(chars);
    env->ReleaseStringUTFChars(s, chars);
    return text;
}

} // namespace engine
