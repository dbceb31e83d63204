#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// Stand-in for the bridge to the app's Java activity. Game code looks a static
// method up by class, name and JNI signature and calls it with typed
// arguments; FakeActivity answers and records every call.

// int (I), long (J), float (F), boolean (Z) and java.lang.String arguments.
using BridgeArg = std::variant<int32_t, int64_t, float, bool, std::string>;

struct BridgeCall {
    std::string className;
    std::string methodName;
    std::string signature;
    std::vector<BridgeArg> args;

    // One line for logs: Class.method(signature) [args].
    std::string describe() const;
};

// A static method the activity has; the handle of a lookup.
struct BridgeMethod {
    std::string className;
    std::string methodName;
    std::string signature;
    bool available = true;  // false once the activity lost it
};

class Bridge {
public:
    // The activity class that the game's static calls go to.
    static constexpr const char* kActivityClass = "com/vellora/app/VelloraActivity";

    // Null when the activity has no such method; the caller then skips the call.
    static const BridgeMethod* findStaticMethod(const std::string& className, const std::string& methodName,
                                                const std::string& signature);

    // A null method, a return kind or arguments that do not fit the signature
    // make no call: the error is logged and the result is 0, false or "".
    static void callStaticVoid(const BridgeMethod* method, std::vector<BridgeArg> args = {});
    static int32_t callStaticInt(const BridgeMethod* method, std::vector<BridgeArg> args = {});
    static bool callStaticBool(const BridgeMethod* method, std::vector<BridgeArg> args = {});
    static std::string callStaticString(const BridgeMethod* method, std::vector<BridgeArg> args = {});
};

// The activity's side in our runs: the methods the game calls, and a log.
class FakeActivity {
public:
    static FakeActivity& instance();
    // The default methods again and an empty log.
    void resetForTests();

    const BridgeMethod* find(const std::string& className, const std::string& methodName,
                             const std::string& signature) const;
    // Tests take a method away to see a caller skip it, or add one.
    void addMethod(const std::string& className, const std::string& methodName, const std::string& signature);
    void removeMethod(const std::string& className, const std::string& methodName,
                      const std::string& signature);

    // Records the call and answers it: "getExternStorageDir" gives a folder
    // under the writable folder; anything else 0, false or "".
    BridgeArg answer(const BridgeMethod& method, std::vector<BridgeArg> args, char returnType);

    const std::vector<BridgeCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // What the activity does with a call (a simulator), told after it is recorded.
    using CallObserver = std::function<void(const BridgeCall&)>;
    void setCallObserver(CallObserver observer) { m_observer = std::move(observer); }

private:
    FakeActivity();
    BridgeMethod* entry(const std::string& className, const std::string& methodName,
                        const std::string& signature) const;

    // Handles point into this list, so entries are never freed: a removed
    // method only becomes unavailable.
    std::vector<std::unique_ptr<BridgeMethod>> m_methods;
    std::vector<BridgeCall> m_calls;
    CallObserver m_observer;
};

}  // namespace eng
