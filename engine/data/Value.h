#pragma once
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;
class ValueDict;
using ValueArray = std::vector<Value>;

// One value of a property list: null, bool, integer, real, string, array,
// dictionary, date or data. Copies are cheap: arrays, dictionaries and data
// share their storage, and a change made through `set`/`append`/`erase`
// copies the shared part first, so other copies never see it.
//
// Reading never fails: a missing key, an index out of range or a lookup on a
// value of another type gives a null value, and the `as...` accessors return
// their default when the value cannot be read as that type. So
//     Rect r = rectFromString(cfg["S1_thermometer"]["Rect"].asString());
// is safe whatever the file holds.
class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dict, Date, Data };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_v(b) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T i) : m_v(static_cast<long long>(i)) {}
    Value(double d) : m_v(d) {}
    Value(float f) : m_v(static_cast<double>(f)) {}
    Value(const char* s) : m_v(std::string(s ? s : "")) {}
    Value(char* s) : Value(static_cast<const char*>(s)) {}
    Value(std::string s) : m_v(std::move(s)) {}
    Value(ValueArray a);
    Value(ValueDict d);
    template <class T>
    Value(T*) = delete;   // a pointer is not a value (and must not turn into a bool)

    // Seconds since 1970-01-01 UTC.
    static Value date(double unixSeconds);
    // Raw bytes.
    static Value data(std::string bytes);

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDict() const { return type() == Type::Dict; }
    bool isDate() const { return type() == Type::Date; }
    bool isData() const { return type() == Type::Data; }

    // Numbers convert to each other (reals are truncated towards zero and
    // clamped to the integer's range); bools are 0/1; strings are read as
    // numbers ("12", " 3.5 ", "1e3") or as the words true/yes/t/y/false/no/f/n
    // in any case; a date is its seconds since 1970. Anything else gives `def`.
    bool asBool(bool def = false) const;
    int asInt(int def = 0) const;
    long long asInt64(long long def = 0) const;
    float asFloat(float def = 0) const;
    double asDouble(double def = 0) const;
    // Strings as they are; numbers in their shortest exact form ("12", "0.5");
    // bools as "true"/"false"; a date as "2001-01-01T00:00:00Z"; data as its
    // bytes. Null, arrays and dictionaries give `def`.
    std::string asString(const std::string& def = std::string()) const;

    // The array or dictionary, or an empty one for a value of another type.
    // On a temporary value (a call's result) they give a copy, so that
    //     for (auto& name : Plist::readFile(path)["ToolNames"].asArray())
    // does not walk through a value that is already gone.
    const ValueArray& asArray() const&;
    const ValueDict& asDict() const&;
    ValueArray asArray() &&;
    ValueDict asDict() &&;

    // Entries of an array or a dictionary, 0 for anything else.
    std::size_t size() const;
    bool has(const std::string& key) const;

    // Lookups on a temporary value give a copy, for the same reason.
    const Value& operator[](const std::string& key) const&;
    const Value& operator[](const char* key) const&;
    Value operator[](const std::string& key) && { return static_cast<const Value&>(*this)[key]; }
    Value operator[](const char* key) && { return static_cast<const Value&>(*this)[key]; }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    const Value& operator[](T index) const& {
        if constexpr (std::is_signed_v<T>) {
            if (index < 0) return null();
        }
        return at(static_cast<std::size_t>(index));
    }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value operator[](T index) && {
        return static_cast<const Value&>(*this)[index];
    }

    // Changing a value. `set`/`erase` make a value that is not a dictionary an
    // empty dictionary first; `append` does the same with arrays.
    void set(const std::string& key, Value value);
    bool erase(const std::string& key);
    void append(Value value);

    // Same type and same contents (dictionaries: same keys in the same order).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value& null();

private:
    struct DateBox { double seconds; };
    struct DataBox { std::shared_ptr<const std::string> bytes; };
    using Storage = std::variant<std::monostate, bool, long long, double, std::string,
                                 std::shared_ptr<ValueArray>, std::shared_ptr<ValueDict>,
                                 DateBox, DataBox>;

    const Value& at(std::size_t index) const;
    // The value read as a number; false when it is not one.
    bool toNumber(bool& isInteger, long long& i, double& d) const;
    ValueDict& mutableDict();
    ValueArray& mutableArray();

    Storage m_v;
};

// A dictionary that keeps its keys in the order they were added (the file's
// order) and finds a key by hashing.
class ValueDict {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = std::vector<Entry>::const_iterator;

    ValueDict() = default;
    ValueDict(std::initializer_list<Entry> entries);

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    // The value, or nullptr when the key is missing.
    const Value* find(const std::string& key) const;
    // The value, or a null value when the key is missing.
    const Value& get(const std::string& key) const;
    const Value& operator[](const std::string& key) const { return get(key); }

    // A new key goes to the end; an existing key keeps its place.
    void set(const std::string& key, Value value);
    bool erase(const std::string& key);
    void clear();

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::vector<std::string> keys() const;

    bool operator==(const ValueDict& other) const;
    bool operator!=(const ValueDict& other) const { return !(*this == other); }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};

// A short, JSON-like description for logs and test failures.
std::ostream& operator<<(std::ostream& out, const Value& value);
const char* typeName(Value::Type type);

} // namespace engine
