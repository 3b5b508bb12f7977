// A counted field: a value that anyone reads but only its owner class writes, each write through a
// setter that tells the owner whether the value changed (so the owner can count the change in its
// revisions). A direct write (`field = value`) does not compile: there is no assignment from the value,
// and the setters are the owner's alone. Reading converts to the value.
#pragma once

#include <type_traits>

template <class T, class Owner> class CCounted
{
public:
    constexpr CCounted() = default;
    constexpr explicit CCounted(T value) : m_value(value) {}
    // Copied whole with the owner (the owner counts what its copy means).
    CCounted(const CCounted&) = default;
    CCounted& operator=(const CCounted&) = default;

    constexpr const T& Get() const { return m_value; }
    constexpr operator const T&() const { return m_value; }
    // A pointer field is followed as the pointer.
    template <class U = T, std::enable_if_t<std::is_pointer_v<U>, int> = 0> constexpr U operator->() const
    {
        return m_value;
    }

private:
    friend Owner;
    // Writes the value; true when it differs from the one it replaces (compared with ==). The owner
    // counts the change.
    constexpr bool Store(const T& value)
    {
        if (m_value == value)
            return false;
        m_value = value;
        return true;
    }
    // The value for the owner's record reader and default-setting, which count the whole object as
    // changed themselves.
    constexpr T& Raw() { return m_value; }

    T m_value{};
};
