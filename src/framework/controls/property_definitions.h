// The source-file half of properties.h: the generic accessors of a class's rows and the entries
// of its property table.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "framework/controls/properties.h"
#include "framework/core/object.h"
#include "framework/runtime/runtime.h"

// Stores `value` in `field`, then runs `after`; when `after` throws, the field keeps what it had.
template <class T, class After>
void StoreProperty(T& field, ValueRef<T> value, After after) {
  T before = field;
  field = value;
  try {
    after();
  } catch (...) {
    field = std::move(before);
    throw;
  }
}

// The accessors `Class::Name()`, which gives `value_now`, and `Class::SetName(value)`, which runs
// `set_value` (a statement). Each first refuses a thread other than the main thread.
#define DEFINE_ACCESSORS(Class, Type, Name, value_now, set_value) \
  ValueRef<Type> Class::Name() const {                            \
    CheckMainThread(#Class "." #Name);                            \
    return value_now;                                             \
  }                                                               \
  void Class::Set##Name(ValueRef<Type> value) {                   \
    CheckMainThread(#Class "." #Name);                            \
    set_value;                                                    \
  }

// The toolkit side of `object` as its own class's Impl (a TextArea's is a TextArea::Impl, which
// extends RectControl::Impl).
template <class Toolkit, class Owner>
Toolkit& ToolkitOf(const Owner& object) {
  return static_cast<Toolkit&>(Toolkit::Of(object));
}

// The accessors of a SETTING row, whose setter calls `after` on the class's Impl once it has
// stored the value, and of a PLAIN row; the value is `settings_.Name`.
#define DEFINE_SETTING_ACCESSORS(Class, Type, Name, after) \
  DEFINE_ACCESSORS(Class, Type, Name, settings_.Name,      \
                   StoreProperty(settings_.Name, value, [&] { ToolkitOf<Impl>(*this).after(); }))
#define DEFINE_PLAIN_ACCESSORS(Class, Type, Name) \
  DEFINE_ACCESSORS(Class, Type, Name, settings_.Name, settings_.Name = value)

// The type a settings record holds a value of type V as.
template <class V>
constexpr PropertyType RecordedAs() {
  if constexpr (std::is_same_v<V, int32_t>) {
    return PropertyType::Int32;
  } else if constexpr (std::is_same_v<V, bool>) {
    return PropertyType::Boolean;
  } else if constexpr (std::is_same_v<V, Color>) {
    return PropertyType::Color;
  } else {
    static_assert(std::is_same_v<V, std::string>, "a record holds Int32, Boolean, Color, String");
    return PropertyType::String;
  }
}

// The property-table entry through which a record sets a property of class C.
template <class C, class V>
PropertyDef RecordedProperty(const char* name, void (C::*setter)(ValueRef<V>)) {
  return {name, RecordedAs<V>(), [setter](Object& object, const PropertyValue& value) {
            (static_cast<C&>(object).*setter)(std::get<V>(value));
          }};
}

// The property-table entry of a row of class C.
#define PROPERTY_ENTRY(Type, Name) RecordedProperty<C, Type>(#Name, &C::Set##Name),
#define SETTING_ENTRY(Type, Name, initial, after) PROPERTY_ENTRY(Type, Name)

// Class::StaticClass: the class named Class, derived from Base, whose property table holds the
// rows of LIST but the PLAIN ones.
#define DEFINE_CLASS_INFO(Class, Base, LIST)                                        \
  const ClassInfo& Class::StaticClass() {                                           \
    using C [[maybe_unused]] = Class;                                               \
    static const ClassInfo info(#Class, &Base::StaticClass(),                       \
                                {LIST(SETTING_ENTRY, PROPERTY_ENTRY, SKIP_PLAIN)}); \
    return info;                                                                    \
  }
