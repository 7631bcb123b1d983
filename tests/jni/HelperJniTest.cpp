/*
 * Runs the game's native helper calls against a real Java virtual machine started inside the test
 * process. startJvm makes the machine once and hands it to JniSupport; the tests then go out
 * through JniHost, directly or as the current HostServices. Outgoing calls are checked by asking
 * the Java host class for its record of them, incoming ones by having that class fire its native
 * methods and collecting the event names in g_events. The current host and the event hook are
 * process-wide, so a test that sets one clears it at its end.
 */
#include <gtest/gtest.h>
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/HostServices.h"
#include "engine/platform/jni/JniHost.h"
#include "engine/platform/jni/JniSupport.h"
#include "services/HelperNatives.h"
#include "services/Utils.h"

using namespace engine;

namespace {

// One Java virtual machine for the process (a process can make only one), with
// the stand-in host class on its class path.
JNIEnv* startJvm() {
    static JavaVM* vm = nullptr;
    static JNIEnv* env = nullptr;
    // A JNIEnv belongs to one thread, so later callers must be on the thread that created the
    // machine.
    if (vm) return env;
    std::string classPath = std::string("-Djava.class.path=") + MB_JNI_CLASSES;
    JavaVMOption options[3];
    // The option only points into classPath, so that string has to live until JNI_CreateJavaVM has
    // returned.
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xrs");   // leave the process's signals alone
    // Checked JNI: a call made with an exception pending or with a bad reference ends the process.
    options[2].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    // With this false, an option the machine does not know makes its creation fail instead of
    // being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    JniSupport::setJavaVM(vm);
    return env;
}

std::string hostCalls(JNIEnv* env) {
    jclass cls = env->FindClass("com/VEL/common/Helper");
    jmethodID m = env->GetStaticMethodID(cls, "calls", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, m));
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    // The text is copied into a std::string before the reference to the Java string is given up.
    std::string text = JniSupport::toString(env, s);
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(cls);
    return text;
}

std::vector<std::string> g_events;
// A plain function carries no state of its own, so the events go to a global that the test empties
// before use.
void recordEvent(const char* e) { g_events.push_back(e); }

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        env = startJvm();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null env.
        ASSERT_NE(env, nullptr) << "could not start a Java virtual machine";
    }
    JNIEnv* env = nullptr;
};

TEST_F(JniHostTest, CallsReachTheHostClassWithTheirTextsAndLeaveNoLocalReferences) {
    JniHost host;
    HostServices::setCurrent(&host);
    // The frame promises room for at least 16 local references; 200 calls that each kept one would
    // far outgrow it.
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(GetMoregameUrl(), "https://feed.example.org/apps?id=42");
    OpenUrl("https://example.org/page?x=1&y=2");
    Utils::sharedUtils()->openURL("https://example.org/privacy");
    Utils::sharedUtils()->messageBox("More Games", "Downloading More Games! Please try again later.", "Ok", 7);
    // This is asked before the host class is called again, because most JNI calls are not allowed
    // while an exception is pending.
    EXPECT_FALSE(env->ExceptionCheck());
    env->PopLocalFrame(nullptr);
    std::string calls = hostCalls(env);
    EXPECT_NE(calls.find("openURL https://example.org/page?x=1&y=2"), std::string::npos);
    EXPECT_NE(calls.find("openURL https://example.org/privacy"), std::string::npos);
    EXPECT_NE(calls.find("showMessageBox More Games|Downloading More Games! Please try again later.|Ok"),
              std::string::npos);
    // The host is a local object, so the global pointer to it must be cleared before it goes out
    // of scope.
    HostServices::setCurrent(nullptr);
}

TEST_F(JniHostTest, AMissingClassOrMethodIsANoOp) {
    JniHost missingClass("com/VEL/common/NoSuchHelper");
    EXPECT_EQ(missingClass.moreGamesUrl(), "");
    missingClass.openUrl("https://example.org/");
    missingClass.showMessageBox("a", "b", "c");
    // A failed class lookup raises a Java exception. None being pending means it was cleared on
    // the way, so the caller can go on using JNI.
    EXPECT_FALSE(env->ExceptionCheck());

    // Methods are looked up by name and signature together, so a known name with an int parameter
    // is still not found.
    JniSupport::StaticMethod wrongSignature = JniSupport::findStatic("com/VEL/common/Helper", "openURL", "(I)V");
    EXPECT_FALSE(wrongSignature.ok());
    EXPECT_FALSE(env->ExceptionCheck());
    JniSupport::StaticMethod absent = JniSupport::findStatic("com/VEL/common/Helper", "getMoreGamesURLs", "()Ljava/lang/String;");
    EXPECT_FALSE(absent.ok());
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniHostTest, TheHostsNativeCallBacksNameTheirEvents) {
    g_events.clear();
    HelperNatives::setEventHook(&recordEvent);
    jclass cls = env->FindClass("com/VEL/common/Helper");
    ASSERT_NE(cls, nullptr);
    jmethodID load = env->GetStaticMethodID(cls, "load", "(Ljava/lang/String;)V");
    ASSERT_NE(load, nullptr);
    jstring path = JniSupport::newString(env, MB_HELPER_NATIVES);
    // The JVM looks for a class's native methods in libraries loaded through that class's own
    // loader, so the host class is asked to do the loading.
    env->CallStaticVoidMethod(cls, load, path);
    ASSERT_FALSE(env->ExceptionCheck()) << "could not load " << MB_HELPER_NATIVES;
    env->DeleteLocalRef(path);
    jmethodID fire = env->GetStaticMethodID(cls, "fireNatives", "()V");
    ASSERT_NE(fire, nullptr);
    env->CallStaticVoidMethod(cls, fire);
    // The answer is kept first because ExceptionDescribe also clears the exception, and asking
    // afterwards would give false.
    bool threw = env->ExceptionCheck();
    if (threw) env->ExceptionDescribe();
    EXPECT_FALSE(threw) << "the JVM did not find the native exports";
    env->DeleteLocalRef(cls);
    EXPECT_EQ(g_events, (std::vector<std::string>{"alertViewYes", "alertViewNo", "saveToPhotosAlbumSuccess",
                                                  "saveToPhotosAlbumFail"}));
    HelperNatives::setEventHook(nullptr);
}

} // namespace
