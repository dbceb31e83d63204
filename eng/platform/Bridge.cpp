/*
 * Checks calls to Java static methods against their JNI signatures and lets an in-process activity
 * record and answer them. A lookup returns a handle into the activity's method list; the
 * callStatic functions pass it to invoke with the return code they expect. There the signature is
 * parsed and compared with the argument types before FakeActivity::answer logs the call, tells the
 * observer and picks a result. resultAs then unpacks that result, or supplies a default value for
 * a refused call.
 */
#include "eng/platform/Bridge.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "eng/base/Log.h"
#include "eng/platform/FileUtils.h"

namespace eng {

namespace {

// Parameter type codes ('I', 'J', 'F', 'Z', 'S' for String) and the return
// code ('V' too) of a JNI signature; nullopt for types the bridge cannot carry.
struct Signature {
    // One code per parameter, in order: "(Ljava/lang/String;II)V" gives "SII".
    std::string params;
    char returnType = 'V';
};

// Takes one type off the front of s and leaves s untouched on failure. Void is allowed just for
// the return type, so "(V)V" is refused.
std::optional<char> readType(std::string_view& s, bool allowVoid) {
    if (s.empty()) return std::nullopt;
    const char c = s.front();
    if (c == 'I' || c == 'J' || c == 'F' || c == 'Z' || (allowVoid && c == 'V')) {
        s.remove_prefix(1);
        return c;
    }
    constexpr std::string_view kString = "Ljava/lang/String;";
    // String is the one class accepted; other objects and arrays such as "[I" fall through to
    // nullopt. substr clamps at the end of s, so a cut-off name simply compares unequal.
    if (s.substr(0, kString.size()) == kString) {
        s.remove_prefix(kString.size());
        return 'S';
    }
    return std::nullopt;
}

std::optional<Signature> parseSignature(std::string_view s) {
    if (s.empty() || s.front() != '(') return std::nullopt;
    s.remove_prefix(1);
    Signature sig;
    while (!s.empty() && s.front() != ')') {
        const auto type = readType(s, false);
        if (!type) return std::nullopt;
        sig.params.push_back(*type);
    }
    // The loop ran out of text without meeting the closing parenthesis, as in "(I".
    if (s.empty()) return std::nullopt;
    s.remove_prefix(1);
    const auto ret = readType(s, true);
    // Text left after the return type makes the whole signature invalid, for example "()VI".
    if (!ret || !s.empty()) return std::nullopt;
    sig.returnType = *ret;
    return sig;
}

char typeOf(const BridgeArg& arg) {
    // The order must follow the alternatives of BridgeArg, because the variant's index picks the
    // code.
    constexpr char kCodes[] = {'I', 'J', 'F', 'Z', 'S'};
    return kCodes[arg.index()];
}

// The reverse of parseSignature, used to log what the caller passed: "SI" with 'V' becomes
// "(Ljava/lang/String;I)V".
std::string jniSignature(const std::string& params, char returnType) {
    const auto jni = [](char code) {
        return code == 'S' ? std::string("Ljava/lang/String;") : std::string(1, code);
    };
    std::string out = "(";
    for (const char c : params)
        out += jni(c);
    return out + ")" + jni(returnType);
}

std::string describeArg(const BridgeArg& arg) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // Strings are quoted so that an empty one still shows. bool needs its own branch, as
            // to_string would print 1 or 0; a float of 0.5 prints as 0.500000.
            if constexpr (std::is_same_v<T, std::string>)
                return "\"" + v + "\"";
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else
                return std::to_string(v);
        },
        arg);
}

// Checks the call against the method's signature and hands it to the activity.
std::optional<BridgeArg> invoke(const BridgeMethod* method, std::vector<BridgeArg> args, char returnType) {
    // A failed lookup ends here without a log line, so callers may pass its null on.
    if (method == nullptr) return std::nullopt;
    // A handle obtained before removeMethod still points to its entry, so the flag has to be
    // checked at each call.
    if (!method->available) {
        logError("bridge: %s.%s%s is gone", method->className.c_str(), method->methodName.c_str(),
                 method->signature.c_str());
        return std::nullopt;
    }
    const auto sig = parseSignature(method->signature);
    std::string given;
    for (const auto& arg : args)
        given.push_back(typeOf(arg));
    // The match is exact, with no widening: an int32_t given for a 'J' parameter is refused, and
    // so is callStaticInt on a method returning void.
    if (!sig || sig->returnType != returnType || sig->params != given) {
        logError("bridge: %s.%s%s refused: called as %s", method->className.c_str(),
                 method->methodName.c_str(), method->signature.c_str(),
                 jniSignature(given, returnType).c_str());
        return std::nullopt;
    }
    return FakeActivity::instance().answer(*method, std::move(args), returnType);
}

// A refused call and a result of another type both become T{}, so the caller can't tell them from
// a real 0, false or "".
template <typename T>
T resultAs(const std::optional<BridgeArg>& result) {
    if (result) {
        if (const T* value = std::get_if<T>(&*result)) return *value;
    }
    return T{};
}

struct DefaultMethod {
    const char* name;
    const char* signature;
};

// The activity's static methods that the game calls.
constexpr DefaultMethod kDefaultMethods[] = {
    {"getExternStorageDir", "()Ljava/lang/String;"},
    {"SetNotification",
     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
     "String;IFIIII)V"},
    {"CancelPendingNotification", "(I)V"},
    {"ClearNotifications", "(I)V"},
    {"showLocalNotification", "(Ljava/lang/String;II)V"},
    {"Create_Interstitial_Ads", "()V"},
    {"Create_Interstitial_Result_Ads", "()V"},
    {"Create_Reward_Ads", "()V"},
    {"Create_Banner_Ads", "()V"},
    {"Load_Banner_Ads", "()V"},
    {"Show_Banner_Ads", "()V"},
    {"Hide_Banner_Ads", "()V"},
    {"Load_Interstitial_Ads", "()V"},
    {"Show_Interstitial_Ads", "()V"},
    {"Load_Interstitial_Result_Ads", "()V"},
    {"Show_Interstitial_Result_Ads", "()V"},
    {"Load_Reward_Ads", "()V"},
    {"Show_Reward_Ads", "()V"},
    {"isReady_Reward_Ads", "()V"},
};

}  // namespace

// An int argument of 7 to CancelPendingNotification ends the line in
// "CancelPendingNotification(I)V [7]"; a call without arguments ends in "[]".
std::string BridgeCall::describe() const {
    std::string line = className + "." + methodName + signature + " [";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) line += ", ";
        line += describeArg(args[i]);
    }
    return line + "]";
}

// The activity keeps ownership of the returned entry; callers may hold the pointer but must not
// delete it.
const BridgeMethod* Bridge::findStaticMethod(const std::string& className, const std::string& methodName,
                                             const std::string& signature) {
    return FakeActivity::instance().find(className, methodName, signature);
}

void Bridge::callStaticVoid(const BridgeMethod* method, std::vector<BridgeArg> args) {
    invoke(method, std::move(args), 'V');
}

int32_t Bridge::callStaticInt(const BridgeMethod* method, std::vector<BridgeArg> args) {
    return resultAs<int32_t>(invoke(method, std::move(args), 'I'));
}

bool Bridge::callStaticBool(const BridgeMethod* method, std::vector<BridgeArg> args) {
    return resultAs<bool>(invoke(method, std::move(args), 'Z'));
}

std::string Bridge::callStaticString(const BridgeMethod* method, std::vector<BridgeArg> args) {
    return resultAs<std::string>(invoke(method, std::move(args), 'S'));
}

FakeActivity& FakeActivity::instance() {
    static FakeActivity activity;
    return activity;
}

FakeActivity::FakeActivity() { resetForTests(); }

void FakeActivity::resetForTests() {
    // Entries are flagged rather than erased, so handles from before the reset still point to live
    // objects. Those of default methods work again once addMethod revives their entries below;
    // methods added by a test stay unavailable.
    for (auto& m : m_methods)
        m->available = false;
    m_calls.clear();
    m_observer = nullptr;
    for (const auto& m : kDefaultMethods)
        addMethod(Bridge::kActivityClass, m.name, m.signature);
}

// Also returns unavailable entries, which addMethod needs to revive them; find filters them out.
// The signature is part of the key, so overloads are separate entries.
BridgeMethod* FakeActivity::entry(const std::string& className, const std::string& methodName,
                                  const std::string& signature) const {
    for (const auto& m : m_methods) {
        if (m->className == className && m->methodName == methodName && m->signature == signature)
            return m.get();
    }
    return nullptr;
}

const BridgeMethod* FakeActivity::find(const std::string& className, const std::string& methodName,
                                       const std::string& signature) const {
    const BridgeMethod* m = entry(className, methodName, signature);
    return m != nullptr && m->available ? m : nullptr;
}

void FakeActivity::addMethod(const std::string& className, const std::string& methodName,
                             const std::string& signature) {
    if (BridgeMethod* m = entry(className, methodName, signature)) {
        m->available = true;
        return;
    }
    // Each method has its own allocation, so growth of the vector moves just the pointers and
    // leaves handles intact.
    m_methods.push_back(std::make_unique<BridgeMethod>(BridgeMethod{className, methodName, signature, true}));
}

void FakeActivity::removeMethod(const std::string& className, const std::string& methodName,
                                const std::string& signature) {
    if (BridgeMethod* m = entry(className, methodName, signature)) m->available = false;
}

BridgeArg FakeActivity::answer(const BridgeMethod& method, std::vector<BridgeArg> args, char returnType) {
    // Recorded before the observer runs, so an observer that reads calls() finds this call at the
    // end.
    m_calls.push_back({method.className, method.methodName, method.signature, std::move(args)});
    // A copy: the observer may call again and grow the list.
    if (m_observer) m_observer(BridgeCall(m_calls.back()));
    // Each case must return the exact alternative that resultAs asks for: a plain 0 for 'J' would
    // not be an int64_t.
    switch (returnType) {
        case 'S': {
            if (method.methodName != "getExternStorageDir") return std::string();
            const std::string folder = FileUtils::instance().getWritablePath() + "external/";
            std::error_code ec;
            // The error_code overload reports failure without throwing; the path is returned
            // whether or not the folder could be made.
            std::filesystem::create_directories(folder, ec);
            return folder;
        }
        case 'Z':
            return false;
        case 'J':
            return int64_t{0};
        case 'F':
            return 0.0f;
        // Serves 'I' and also 'V', whose result callStaticVoid drops.
        default:
            return int32_t{0};
    }
}

}  // namespace eng
