#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace winsim::pwsh {

struct Block;
class Value;
using Values = std::vector<Value>;

// A property bag with a type name, standing in for the .NET objects that cmdlets emit
// (registry keys, files, adapters, packages, match results). Properties keep their order so
// that default formatting lists them as PowerShell would.
struct Object {
  std::string type_name;
  std::vector<std::pair<std::string, Value>> properties;
  // The text PowerShell shows for the object when it is written as a string (ToString()).
  std::string display;
  // Written to the output as `display` (MatchInfo shows its line) instead of as a property list.
  bool format_as_text = false;
  // An ErrorRecord's error view, as the console host writes it and `Out-String` gives it.
  std::string error_view;

  const Value* find(std::string_view name) const;
  void set(std::string name, Value value);
};

// A reference to a .NET type written as [Name]; only a few are known to the evaluator.
struct TypeRef {
  std::string name;
};

// A System.UInt64, for what does not fit Int64: the registry provider's QWORDs of 2^63 or more.
struct UInt64 {
  std::uint64_t number = 0;
};

// One PowerShell value. Integers stay 64-bit, because 4294967295 must survive the trip to a
// DWORD; arrays and objects are shared, as reference types are in .NET.
class Value {
 public:
  using Array = std::vector<Value>;
  using Storage =
      std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<Array>,
                   std::shared_ptr<Object>, std::shared_ptr<const Block>, TypeRef, UInt64>;

  Value() = default;
  Value(std::nullptr_t) {}                                        // NOLINT: $null reads naturally
  Value(bool b) : data_(b) {}                                     // NOLINT
  Value(std::int64_t i) : data_(i) {}                             // NOLINT
  Value(int i) : data_(static_cast<std::int64_t>(i)) {}           // NOLINT
  Value(double d) : data_(d) {}                                   // NOLINT
  Value(std::string s) : data_(std::move(s)) {}                   // NOLINT
  Value(const char* s) : data_(std::string(s)) {}                 // NOLINT
  Value(std::shared_ptr<Object> o) : data_(std::move(o)) {}       // NOLINT
  Value(std::shared_ptr<const Block> b) : data_(std::move(b)) {}  // NOLINT
  Value(TypeRef t) : data_(std::move(t)) {}                       // NOLINT
  Value(UInt64 u) : data_(u) {}                                   // NOLINT
  static Value array(Array items);

  bool is_null() const { return data_.index() == 0; }
  bool is_bool() const { return data_.index() == 1; }
  bool is_int() const { return data_.index() == 2; }
  bool is_double() const { return data_.index() == 3; }
  bool is_number() const { return is_int() || is_double() || is_uint64(); }
  bool is_string() const { return data_.index() == 4; }
  bool is_array() const { return data_.index() == 5; }
  bool is_object() const { return data_.index() == 6; }
  bool is_script_block() const { return data_.index() == 7; }
  bool is_type() const { return data_.index() == 8; }
  bool is_uint64() const { return data_.index() == 9; }

  bool as_bool_raw() const { return std::get<1>(data_); }
  std::int64_t as_int() const { return std::get<2>(data_); }
  double as_double_raw() const { return std::get<3>(data_); }
  const std::string& as_string() const { return std::get<4>(data_); }
  const Array& items() const { return *std::get<5>(data_); }
  const Object& object() const { return *std::get<6>(data_); }
  const std::shared_ptr<Object>& object_ptr() const { return std::get<6>(data_); }
  const std::shared_ptr<const Block>& script_block() const { return std::get<7>(data_); }
  const TypeRef& type() const { return std::get<8>(data_); }
  std::uint64_t as_uint64() const { return std::get<9>(data_).number; }

 private:
  Storage data_;
};

// PowerShell's conversions, as the operators and cmdlets of the subset need them.
bool truthy(const Value& value);
std::string to_text(const Value& value);
std::optional<double> to_double(const Value& value);
std::optional<std::int64_t> to_integer(const Value& value);
std::string format_double(double value);

// The pipeline sees an array as its elements and anything else as itself ($null as nothing).
Values enumerate(const Value& value);
// Zero items give $null, one item gives itself, more give an array, as a pipeline's result does.
Value collapse(Values values);

std::shared_ptr<Object> make_object(std::string type_name, std::string display = {});

}  // namespace winsim::pwsh
