/*
 * Stores a property-list value as a variant and keeps dictionaries in insertion order beside a
 * hash index. Numeric reads go through one conversion, toNumber, and asBool, asInt, asInt64 and
 * asDouble then fit its result to their own type. Arrays and dictionaries sit behind shared
 * pointers, so copying a value shares them. set, erase and append reach them through mutableDict
 * and mutableArray, which detach a shared container before it is changed. Failed lookups return
 * one static null value, so chained lookups need no checks in between.
 */
#include "engine/data/Value.h"

#include <charconv>
#include <cfloat>
#include <climits>
#include <cctype>
#include <cmath>
#include <ctime>
#include <ostream>

namespace engine {

namespace {

// Accessors return this by reference, so it has to outlive the call; a local array would leave the
// caller with a dangling reference.
const ValueArray& emptyArray() {
    static const ValueArray a;
    return a;
}

const ValueDict& emptyDict() {
    static const ValueDict d;
    return d;
}

std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

// A whole string read as a number; integers keep all their digits.
bool parseNumber(const std::string& text, bool& isInteger, long long& i, double& d) {
    std::string s = trimmed(text);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars accepts a leading minus but not a plus, so the plus is skipped by hand. A blank
    // text or a lone "+" then counts as no number.
    if (first != last && *first == '+') ++first;
    if (first == last) return false;
    // The integer counts only if it uses up the whole text. "12" does; "3.5" stops at the point
    // and is read again as a real; "12abc" fails both ways. Digits too large for 64 bits also fall
    // through to the real. A failed integer attempt may already have written i ("1e3" leaves 1
    // there), so callers must go by isInteger.
    auto ri = std::from_chars(first, last, i);
    if (ri.ec == std::errc() && ri.ptr == last) {
        isInteger = true;
        return true;
    }
    auto rd = std::from_chars(first, last, d);
    if (rd.ec == std::errc() && rd.ptr == last) {
        isInteger = false;
        return true;
    }
    return false;
}

// The words a content file may use for a switch. 1 true, 0 false, -1 neither.
int boolWord(const std::string& text) {
    std::string s = trimmed(text);
    // tolower is undefined for negative arguments, which bytes above 127 become where char is
    // signed; hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "true" || s == "yes" || s == "t" || s == "y") return 1;
    if (s == "false" || s == "no" || s == "f" || s == "n") return 0;
    return -1;
}

// Casting a double outside the target range is undefined, so the limits are tested first. The
// upper literal rounds to 2^63, the first double that no longer fits, which is why the test is >=
// and not >. NaN fails both comparisons and needs its own test.
long long clampToInt64(double d, long long def) {
    if (std::isnan(d)) return def;
    if (d >= 9223372036854775807.0) return LLONG_MAX;
    if (d <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(d);
}

std::string shortestReal(double d) {
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double, so
    // 0.5 gives "0.5". It adds no terminator; r.ptr marks the end.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string isoDate(double unixSeconds) {
    // Rounds down rather than towards zero, so times before 1970 land in the right second: -0.5
    // becomes -1, which is 23:59:59 on the day before.
    std::time_t t = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return std::string();
    char buf[32];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(buf, n);
}

} // namespace

// ---- Value -----------------------------------------------------------------

Value::Value(ValueArray a) : m_v(std::make_shared<ValueArray>(std::move(a))) {}
Value::Value(ValueDict d) : m_v(std::make_shared<ValueDict>(std::move(d))) {}

// The box gives a date its own alternative in the variant; a bare double would be stored as a
// real, since type() is just the variant's index.
Value Value::date(double unixSeconds) {
    Value v;
    v.m_v = DateBox{unixSeconds};
    return v;
}

Value Value::data(std::string bytes) {
    Value v;
    v.m_v = DataBox{std::make_shared<const std::string>(std::move(bytes))};
    return v;
}

const Value& Value::null() {
    static const Value n;
    return n;
}

// On success only the output chosen by isInteger is meaningful, and on failure neither is; the
// callers leave both uninitialised. A NaN real is refused, so they fall back to their default.
bool Value::toNumber(bool& isInteger, long long& i, double& d) const {
    switch (type()) {
    case Type::Bool: isInteger = true; i = std::get<bool>(m_v) ? 1 : 0; return true;
    case Type::Integer: isInteger = true; i = std::get<long long>(m_v); return true;
    case Type::Real: isInteger = false; d = std::get<double>(m_v); return !std::isnan(d);
    case Type::Date: isInteger = false; d = std::get<DateBox>(m_v).seconds; return true;
    case Type::String: {
        const std::string& s = std::get<std::string>(m_v);
        // Numbers are tried before words, so "1" and "0" never reach boolWord. from_chars also
        // accepts "nan", which is turned down here.
        if (parseNumber(s, isInteger, i, d)) return isInteger || !std::isnan(d);
        int w = boolWord(s);
        if (w < 0) return false;
        isInteger = true;
        i = w;
        return true;
    }
    default: return false;
    }
}

bool Value::asBool(bool def) const {
    // toNumber would give a date's seconds, but a date has no truth value, so it is turned away
    // first.
    if (isDate()) return def;
    bool isInt;
    long long i;
    double d;
    if (!toNumber(isInt, i, d)) return def;
    // A real is compared without truncation, so 0.5 is true although asInt gives 0 for it.
    return isInt ? i != 0 : d != 0;
}

long long Value::asInt64(long long def) const {
    bool isInt;
    long long i;
    double d;
    if (!toNumber(isInt, i, d)) return def;
    return isInt ? i : clampToInt64(d, def);
}

int Value::asInt(int def) const {
    bool isInt;
    long long i;
    double d;
    if (!toNumber(isInt, i, d)) return def;
    // Narrowing goes through 64 bits so that one pair of limits serves integers and reals: both
    // 3000000000 and 3e9 end as INT_MAX instead of wrapping.
    long long v = isInt ? i : clampToInt64(d, def);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double Value::asDouble(double def) const {
    bool isInt;
    long long i;
    double d;
    if (!toNumber(isInt, i, d)) return def;
    return isInt ? static_cast<double>(i) : d;
}

float Value::asFloat(float def) const {
    const double d = asDouble(def);
    // Beyond float's range the conversion is undefined; it saturates to an infinity here.
    if (d > double(FLT_MAX)) return HUGE_VALF;
    if (d < -double(FLT_MAX)) return -HUGE_VALF;
    return static_cast<float>(d);
}

std::string Value::asString(const std::string& def) const {
    switch (type()) {
    case Type::String: return std::get<std::string>(m_v);
    case Type::Bool: return std::get<bool>(m_v) ? "true" : "false";
    case Type::Integer: return std::to_string(std::get<long long>(m_v));
    case Type::Real: return shortestReal(std::get<double>(m_v));
    case Type::Date: return isoDate(std::get<DateBox>(m_v).seconds);
    case Type::Data: return *std::get<DataBox>(m_v).bytes;
    default: return def;
    }
}

const ValueArray& Value::asArray() const& {
    if (isArray()) return *std::get<std::shared_ptr<ValueArray>>(m_v);
    return emptyArray();
}

const ValueDict& Value::asDict() const& {
    if (isDict()) return *std::get<std::shared_ptr<ValueDict>>(m_v);
    return emptyDict();
}

ValueArray Value::asArray() && {
    if (!isArray()) return ValueArray();
    auto& p = std::get<std::shared_ptr<ValueArray>>(m_v);
    // The contents may be moved out only when this value is the sole holder. With another holder,
    // a move would empty that one's array too, so it is copied.
    if (p.use_count() == 1) return std::move(*p);
    return *p;
}

ValueDict Value::asDict() && {
    if (!isDict()) return ValueDict();
    auto& p = std::get<std::shared_ptr<ValueDict>>(m_v);
    if (p.use_count() == 1) return std::move(*p);
    return *p;
}

std::size_t Value::size() const {
    if (isArray()) return asArray().size();
    if (isDict()) return asDict().size();
    return 0;
}

bool Value::has(const std::string& key) const { return isDict() && asDict().contains(key); }

const Value& Value::operator[](const std::string& key) const& {
    if (!isDict()) return null();
    return asDict().get(key);
}

const Value& Value::operator[](const char* key) const& {
    // The key is turned into a std::string for the lookup, and building one from a null pointer is
    // undefined.
    if (!isDict() || !key) return null();
    return asDict().get(key);
}

// Negative indexes are answered with null in operator[] before the conversion to size_t, so only
// the upper bound is left to check.
const Value& Value::at(std::size_t index) const {
    if (!isArray()) return null();
    const ValueArray& a = asArray();
    return index < a.size() ? a[index] : null();
}

// A value of another type loses its old contents here. After b = a the count is 2, so a change to
// b first gives b its own dictionary and a keeps the old one. The copy is one level deep: nested
// containers stay shared until they are changed themselves. Use the returned reference at once,
// because a copy of this value taken later would share the same storage and see writes made
// through it.
ValueDict& Value::mutableDict() {
    if (!isDict()) m_v = std::make_shared<ValueDict>();
    auto& p = std::get<std::shared_ptr<ValueDict>>(m_v);
    if (p.use_count() > 1) p = std::make_shared<ValueDict>(*p);
    return *p;
}

ValueArray& Value::mutableArray() {
    if (!isArray()) m_v = std::make_shared<ValueArray>();
    auto& p = std::get<std::shared_ptr<ValueArray>>(m_v);
    if (p.use_count() > 1) p = std::make_shared<ValueArray>(*p);
    return *p;
}

// The value is passed by value, so v.set("a", v) holds a second reference to v's dictionary. That
// forces the detach and keeps v from containing itself.
void Value::set(const std::string& key, Value value) { mutableDict().set(key, std::move(value)); }

bool Value::erase(const std::string& key) {
    // Leaves before mutableDict when there is nothing to erase, which spares copying a shared
    // dictionary.
    if (isDict() && !asDict().contains(key)) return false;
    return mutableDict().erase(key);
}

void Value::append(Value value) { mutableArray().push_back(std::move(value)); }

bool Value::operator==(const Value& other) const {
    // Types must match exactly: integer 1 and real 1.0 are different here, although both read as
    // 1.
    if (type() != other.type()) return false;
    switch (type()) {
    case Type::Null: return true;
    case Type::Bool: return std::get<bool>(m_v) == std::get<bool>(other.m_v);
    case Type::Integer: return std::get<long long>(m_v) == std::get<long long>(other.m_v);
    case Type::Real: return std::get<double>(m_v) == std::get<double>(other.m_v);
    case Type::String: return std::get<std::string>(m_v) == std::get<std::string>(other.m_v);
    case Type::Date: return std::get<DateBox>(m_v).seconds == std::get<DateBox>(other.m_v).seconds;
    case Type::Data: return *std::get<DataBox>(m_v).bytes == *std::get<DataBox>(other.m_v).bytes;
    case Type::Array: {
        const auto& a = std::get<std::shared_ptr<ValueArray>>(m_v);
        const auto& b = std::get<std::shared_ptr<ValueArray>>(other.m_v);
        // Shared storage is equal without a walk through it. This also makes a shared array
        // holding NaN equal to itself, while separately built ones differ.
        return a == b || *a == *b;
    }
    case Type::Dict: {
        const auto& a = std::get<std::shared_ptr<ValueDict>>(m_v);
        const auto& b = std::get<std::shared_ptr<ValueDict>>(other.m_v);
        return a == b || *a == *b;
    }
    }
    return false;
}

// ---- ValueDict -------------------------------------------------------------

ValueDict::ValueDict(std::initializer_list<Entry> entries) {
    // With a repeated key, the last value wins but stays at the first one's position.
    for (const auto& e : entries) set(e.first, e.second);
}

// The pointer leads into m_entries, so adding or erasing a key can invalidate it.
const Value* ValueDict::find(const std::string& key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

const Value& ValueDict::get(const std::string& key) const {
    const Value* v = find(key);
    return v ? *v : Value::null();
}

void ValueDict::set(const std::string& key, Value value) {
    auto it = m_index.find(key);
    if (it != m_index.end()) {
        m_entries[it->second].second = std::move(value);
        return;
    }
    // The size before the append is the new entry's position, so the index has to be updated
    // first.
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, std::move(value));
}

bool ValueDict::erase(const std::string& key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    std::size_t pos = it->second;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
    // Later entries moved down by one, so their stored positions must follow: erasing b from a, b,
    // c takes c from 2 to 1. The cost grows with the number of entries behind the erased one.
    for (std::size_t i = pos; i < m_entries.size(); ++i) m_index[m_entries[i].first] = i;
    return true;
}

void ValueDict::clear() {
    m_entries.clear();
    m_index.clear();
}

std::vector<std::string> ValueDict::keys() const {
    std::vector<std::string> k;
    k.reserve(m_entries.size());
    for (const auto& e : m_entries) k.push_back(e.first);
    return k;
}

// The index is derived from the entries, so comparing those is enough; it also makes order count.
bool ValueDict::operator==(const ValueDict& other) const { return m_entries == other.m_entries; }

// ---- printing --------------------------------------------------------------

const char* typeName(Value::Type type) {
    switch (type) {
    case Value::Type::Null: return "null";
    case Value::Type::Bool: return "bool";
    case Value::Type::Integer: return "integer";
    case Value::Type::Real: return "real";
    case Value::Type::String: return "string";
    case Value::Type::Array: return "array";
    case Value::Type::Dict: return "dict";
    case Value::Type::Date: return "date";
    case Value::Type::Data: return "data";
    }
    return "?";
}

namespace {
// Escapes quotes, backslashes and newlines, which keeps a string on one log line; other control
// characters pass through unchanged.
void quoted(std::ostream& out, const std::string& s) {
    out << '"';
    for (char c : s) {
        if (c == '"' || c == '\\') out << '\\' << c;
        else if (c == '\n') out << "\\n";
        else out << c;
    }
    out << '"';
}
} // namespace

std::ostream& operator<<(std::ostream& out, const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return out << "null";
    case Value::Type::String: quoted(out, v.asString()); return out;
    case Value::Type::Date: return out << "<date " << v.asString() << ">";
    case Value::Type::Data: return out << "<" << v.asString().size() << " bytes>";
    case Value::Type::Array: {
        out << '[';
        bool first = true;
        for (const auto& e : v.asArray()) {
            if (!first) out << ", ";
            first = false;
            out << e;
        }
        return out << ']';
    }
    case Value::Type::Dict: {
        out << '{';
        bool first = true;
        for (const auto& e : v.asDict()) {
            if (!first) out << ", ";
            first = false;
            quoted(out, e.first);
            out << ": " << e.second;
        }
        return out << '}';
    }
    // Bools, integers and reals print as their asString text, without quotes, which tells the
    // number 12 from the string "12".
    default: return out << v.asString();
    }
}

} // namespace engine
