/*
 * Adapts member function calls to the command interfaces, so that an event can run a method
 * without knowing its class. A command stores an object pointer and a member pointer and makes the
 * call in Execute, passing on the argument and the result where the signature has them. Both
 * pointers are used directly, so they must be valid whenever Execute runs. TArgCommandWrapper
 * fixes the argument at construction, which lets a method with a parameter serve where a plain
 * ICommand is expected.
 */
#pragma once

#include "core/events/ICommand.h"

#include <type_traits>

namespace Morvo::Core
{

// Commands bound to one target object and one of its member functions. The
// target is borrowed: it must outlive the command.

template <class T>
class TCommand : public virtual ICommand
{
public:
    using Member = void (T::*)();
    TCommand(T* target, Member member) : m_target(target), m_member(member) {}
    void Execute() override { (m_target->*m_member)(); }

private:
    T* m_target;
    Member m_member;
};

template <class T>
class TConstCommand : public virtual ICommand
{
public:
    using Member = void (T::*)() const;
    TConstCommand(const T* target, Member member) : m_target(target), m_member(member) {}
    void Execute() override { (m_target->*m_member)(); }

private:
    const T* m_target;
    Member m_member;
};

template <class T, class A>
class TArgCommand : public virtual TIArgCommand<A>
{
public:
    using Target = T;
    using Argument = A;
    using Member = void (T::*)(A);
    TArgCommand(T* target, Member member) : m_target(target), m_member(member) {}
    void Execute(A argument) override { (m_target->*m_member)(argument); }

private:
    T* m_target;
    Member m_member;
};

// Target is const T here, so a wrapper over this command accepts a pointer to a const object.
template <class T, class A>
class TConstArgCommand : public virtual TIArgCommand<A>
{
public:
    using Target = const T;
    using Argument = A;
    using Member = void (T::*)(A) const;
    TConstArgCommand(const T* target, Member member) : m_target(target), m_member(member) {}
    void Execute(A argument) override { (m_target->*m_member)(argument); }

private:
    const T* m_target;
    Member m_member;
};

template <class T, class R, class A>
class TArgReturnCommand : public virtual TIArgReturnCommand<R, A>
{
public:
    using Member = R (T::*)(A);
    TArgReturnCommand(T* target, Member member) : m_target(target), m_member(member) {}
    R Execute(A argument) override { return (m_target->*m_member)(argument); }

private:
    T* m_target;
    Member m_member;
};

template <class T, class R>
class TReturnCommand : public virtual TIReturnCommand<R>
{
public:
    using Member = R (T::*)();
    TReturnCommand(T* target, Member member) : m_target(target), m_member(member) {}
    R Execute() override { return (m_target->*m_member)(); }

private:
    T* m_target;
    Member m_member;
};

// A plain command that runs an argument command with one stored argument.
// A reference argument is held as a pointer to the object referred to. With
// `ownsArgument` a pointer or reference argument is deleted with the wrapper
// (texts, being arrays, with delete[]); a null one is left alone.
template <class TArgumentCommand>
class TArgCommandWrapper : public virtual ICommand
{
public:
    using A = typename TArgumentCommand::Argument;
    using Target = typename TArgumentCommand::Target;
    using Member = typename TArgumentCommand::Member;

    // The command is copied, so a temporary will do, as the constructor below passes.
    TArgCommandWrapper(const TArgumentCommand& command, A argument, bool ownsArgument = false)
        : m_command(command), m_argument(Hold(argument)), m_ownsArgument(ownsArgument)
    {
    }

    TArgCommandWrapper(Target* target, Member member, A argument, bool ownsArgument = false)
        : TArgCommandWrapper(TArgumentCommand(target, member), argument, ownsArgument)
    {
    }

    // A copy would share the held pointer, and with ownership both wrappers would delete it.
    TArgCommandWrapper(const TArgCommandWrapper&) = delete;
    TArgCommandWrapper& operator=(const TArgCommandWrapper&) = delete;

    ~TArgCommandWrapper() override
    {
        // Held is a pointer for pointer and reference arguments alike. For a plain value such as
        // int this block is dropped and m_ownsArgument has no effect.
        if constexpr (std::is_pointer_v<Held>)
        {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<Held>>;
            if (m_ownsArgument)
            {
                // With A = const char*, Pointee is char and the array form runs. With A = char&,
                // Held is also char*, but it points to a single object, so the reference test
                // selects plain delete.
                if constexpr (std::is_same_v<Pointee, char> && !std::is_reference_v<A>)
                    delete[] m_argument;
                else
                    delete m_argument;
            }
        }
    }

    void Execute() override
    {
        // The target receives the original object, not a copy, so that object must still exist at
        // each Execute.
        if constexpr (std::is_reference_v<A>)
            m_command.Execute(*m_argument);
        else
            m_command.Execute(m_argument);
    }

private:
    using Held = std::conditional_t<std::is_reference_v<A>, std::remove_reference_t<A>*, A>;

    static Held Hold(A argument)
    {
        // For a reference, the address is that of the caller's object. For a value it would be
        // that of this parameter, which ends with the call, so the value itself is returned.
        if constexpr (std::is_reference_v<A>)
            return &argument;
        else
            return argument;
    }

    TArgumentCommand m_command;
    Held m_argument;
    bool m_ownsArgument;
};

} // namespace Morvo::Core
