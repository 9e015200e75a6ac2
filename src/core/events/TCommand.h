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
    using Argument = A;
    using Member = void (T::*)(A);
    TArgCommand(T* target, Member member) : m_target(target), m_member(member) {}
    void Execute(A argument) override { (m_target->*m_member)(argument); }

private:
    T* m_target;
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
// With `ownsArgument` a pointer argument is deleted with the wrapper (texts,
// being arrays, with delete[]).
template <class TArgumentCommand>
class TArgCommandWrapper : public virtual ICommand
{
public:
    using A = typename TArgumentCommand::Argument;

    TArgCommandWrapper(const TArgumentCommand& command, A argument, bool ownsArgument = false)
        : m_command(command), m_argument(argument), m_ownsArgument(ownsArgument)
    {
    }

    TArgCommandWrapper(const TArgCommandWrapper&) = delete;
    TArgCommandWrapper& operator=(const TArgCommandWrapper&) = delete;

    ~TArgCommandWrapper() override
    {
        if constexpr (std::is_pointer_v<A>)
        {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<A>>;
            if (m_ownsArgument)
            {
                if constexpr (std::is_same_v<Pointee, char>)
                    delete[] m_argument;
                else
                    delete m_argument;
            }
        }
    }

    void Execute() override { m_command.Execute(m_argument); }

private:
    TArgumentCommand m_command;
    A m_argument;
    bool m_ownsArgument;
};

} // namespace Morvo::Core
