/*
 * Each call follows one pattern: find the static Java method, convert the arguments, call, clear
 * any exception, then release the local references. The references are deleted by hand because a
 * native thread that does not return to Java would otherwise pile them up.
 */
#include "engine/platform/jni/JniHost.h"

#include "engine/platform/jni/JniSupport.h"

namespace engine {

std::string JniHost::moreGamesUrl() {
    JniSupport::StaticMethod m = JniSupport::findStatic(m_class, "getMoreGamesURL", "()Ljava/lang/String;");
    if (!m.ok()) return std::string();
    auto result = static_cast<jstring>(m.env->CallStaticObjectMethod(m.cls, m.method));
    std::string url;
    // The exception is cleared before the string is read, since most JNI functions must not be
    // called while one is pending. A throwing method therefore gives an empty address.
    if (!JniSupport::clearException(m.env, "getMoreGamesURL")) url = JniSupport::toString(m.env, result);
    if (result) m.env->DeleteLocalRef(result);
    m.release();
    return url;
}

void JniHost::openUrl(const std::string& url) {
    JniSupport::StaticMethod m = JniSupport::findStatic(m_class, "openURL", "(Ljava/lang/String;)V");
    if (!m.ok()) return;
    jstring jurl = JniSupport::newString(m.env, url);
    if (jurl) {
        m.env->CallStaticVoidMethod(m.cls, m.method, jurl);
        JniSupport::clearException(m.env, "openURL");
        m.env->DeleteLocalRef(jurl);
    }
    m.release();
}

void JniHost::showMessageBox(const std::string& title, const std::string& message, const std::string& button) {
    JniSupport::StaticMethod m = JniSupport::findStatic(
        m_class, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!m.ok()) return;
    jstring jt = JniSupport::newString(m.env, title);
    jstring jm = JniSupport::newString(m.env, message);
    jstring jb = JniSupport::newString(m.env, button);
    // One failed conversion skips the whole call, yet the loop below still frees the strings that
    // were made.
    if (jt && jm && jb) {
        m.env->CallStaticVoidMethod(m.cls, m.method, jt, jm, jb);
        JniSupport::clearException(m.env, "showMessageBox");
    }
    for (jstring s : {jt, jm, jb})
        if (s) m.env->DeleteLocalRef(s);
    m.release();
}

} // namespace engine
