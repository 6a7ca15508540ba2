// Command templates: commands that call a member function of a target object (optionally with one
// fixed parameter, optionally with an enable check) or a plain function with a fixed parameter.
#pragma once

#include "Command.h"

#include <string.h>
#include <type_traits>

// Member functions are bound with their full C++ type, so a virtual member dispatches on the
// target's dynamic class and a member of a base class is called on the target's base part. The
// command keeps the member's bytes and calls it through an invoker made for its real type, which
// copies the bytes back into a member pointer of that very type.
namespace CommandDetail {

// Room for any member-function pointer of T (they all have one size for a class without virtual
// bases; the bind checks it).
template <class T>
struct CMemberStorage
{
    alignas(void (T::*)()) unsigned char m_Bytes[sizeof(void (T::*)())];

    template <class M> void Store(M member)
    {
        static_assert(sizeof(M) == sizeof(m_Bytes), "member pointer of an unexpected size");
        memcpy(m_Bytes, &member, sizeof(M));
    }
    template <class M> M Load() const
    {
        M member;
        memcpy(&member, m_Bytes, sizeof(M));
        return member;
    }
};

// The parts of a member-function pointer type: its class, result, argument list and constness.
template <class M> struct CMemberTraits;

#define COMMAND_MEMBER_TRAITS(QUALIFIERS)                                                        \
    template <class C, class R, class... A>                                                      \
    struct CMemberTraits<R (C::*)(A...) QUALIFIERS>                                              \
    {                                                                                            \
        template <class T> using Rebound = R (T::*)(A...) QUALIFIERS;                            \
    };
COMMAND_MEMBER_TRAITS()
COMMAND_MEMBER_TRAITS(const)
COMMAND_MEMBER_TRAITS(noexcept)
COMMAND_MEMBER_TRAITS(const noexcept)
#undef COMMAND_MEMBER_TRAITS

// The member as a member of T (a member of a base of T converts implicitly).
template <class T, class M>
using BoundMember = typename CMemberTraits<M>::template Rebound<T>;

} // namespace CommandDetail

// ---------------------------------------------------------------------------------------------

// Calls target->function(); the enable check, when given, is target->enable() converted to bool.
// The target is not owned and must outlive the command.
template <class T>
class CObjectFunctionCommand : public CCommand
{
public:
    template <class F>
                            CObjectFunctionCommand(T* target, F function, std::nullptr_t = nullptr);
    template <class F, class E>
                            CObjectFunctionCommand(T* target, F function, E enable);

    void                    Execute() override              { m_pCallFunction(m_pTarget, m_Function); }
    bool                    IsEnabled() override;
    bool                    HasEnableCheck() override       { return m_pCallEnable != nullptr; }

private:
    typedef CommandDetail::CMemberStorage<T> Storage;
    template <class M> static void SCallFunction(T* target, const Storage& function);
    template <class M> static bool SCallEnable(T* target, const Storage& enable);

    T*                      m_pTarget;          // never null; not owned
    Storage                 m_Function;         // the bound member
    Storage                 m_Enable;           // the enable member; meaningless without its invoker
    void                    (*m_pCallFunction)(T*, const Storage&);
    bool                    (*m_pCallEnable)(T*, const Storage&);   // null: no enable check
};

// The same with one parameter fixed at construction and handed to both members on every call.
template <class T, class P>
class CObjectFunctionLParamCommand : public CCommand
{
public:
    template <class F>
                            CObjectFunctionLParamCommand(T* target, F function, P parameter,
                                                         std::nullptr_t = nullptr);
    template <class F, class E>
                            CObjectFunctionLParamCommand(T* target, F function, P parameter, E enable);

    void                    Execute() override  { m_pCallFunction(m_pTarget, m_Function, m_Parameter); }
    bool                    IsEnabled() override;
    bool                    HasEnableCheck() override       { return m_pCallEnable != nullptr; }

private:
    typedef CommandDetail::CMemberStorage<T> Storage;
    template <class M> static void SCallFunction(T* target, const Storage& function, P parameter);
    template <class M> static bool SCallEnable(T* target, const Storage& enable, P parameter);

    T*                      m_pTarget;          // never null; not owned
    P                       m_Parameter;        // never changes after construction
    Storage                 m_Function;
    Storage                 m_Enable;
    void                    (*m_pCallFunction)(T*, const Storage&, P);
    bool                    (*m_pCallEnable)(T*, const Storage&, P);   // null: no enable check
};

// Calls a plain function with a fixed parameter; never disabled, no enable check.
template <class P>
class CFunctionLParamCommand : public CCommand
{
public:
    typedef void            (*Function)(P);

                            CFunctionLParamCommand(Function function, P parameter)
                                : m_pFunction(function), m_Parameter(parameter) {}

    void                    Execute() override              { m_pFunction(m_Parameter); }

private:
    Function                m_pFunction;        // never null
    P                       m_Parameter;
};

// ---------------------------------------------------------------------------------------------
// CObjectFunctionCommand
// ---------------------------------------------------------------------------------------------

template <class T>
template <class F>
CObjectFunctionCommand<T>::CObjectFunctionCommand(T* target, F function, std::nullptr_t)
    : m_pTarget(target),
      m_pCallFunction(&SCallFunction<CommandDetail::BoundMember<T, F>>),
      m_pCallEnable(nullptr)
{
    m_Function.Store(CommandDetail::BoundMember<T, F>(function));
}

// A null enable member counts as none, so the command then has no enable check.
template <class T>
template <class F, class E>
CObjectFunctionCommand<T>::CObjectFunctionCommand(T* target, F function, E enable)
    : CObjectFunctionCommand(target, function)
{
    typedef CommandDetail::BoundMember<T, E> BoundEnable;
    BoundEnable bound = enable;
    if (bound) {
        m_Enable.Store(bound);
        m_pCallEnable = &SCallEnable<BoundEnable>;
    }
}

template <class T>
bool CObjectFunctionCommand<T>::IsEnabled()
{
    return m_pCallEnable ? m_pCallEnable(m_pTarget, m_Enable) : true;
}

template <class T>
template <class M>
void CObjectFunctionCommand<T>::SCallFunction(T* target, const Storage& function)
{
    (target->*function.template Load<M>())();      // any result is discarded
}

template <class T>
template <class M>
bool CObjectFunctionCommand<T>::SCallEnable(T* target, const Storage& enable)
{
    return static_cast<bool>((target->*enable.template Load<M>())());
}

// ---------------------------------------------------------------------------------------------
// CObjectFunctionLParamCommand
// ---------------------------------------------------------------------------------------------

template <class T, class P>
template <class F>
CObjectFunctionLParamCommand<T, P>::CObjectFunctionLParamCommand(T* target, F function, P parameter,
                                                                 std::nullptr_t)
    : m_pTarget(target),
      m_Parameter(parameter),
      m_pCallFunction(&SCallFunction<CommandDetail::BoundMember<T, F>>),
      m_pCallEnable(nullptr)
{
    m_Function.Store(CommandDetail::BoundMember<T, F>(function));
}

template <class T, class P>
template <class F, class E>
CObjectFunctionLParamCommand<T, P>::CObjectFunctionLParamCommand(T* target, F function, P parameter,
                                                                 E enable)
    : CObjectFunctionLParamCommand(target, function, parameter)
{
    typedef CommandDetail::BoundMember<T, E> BoundEnable;
    BoundEnable bound = enable;
    if (bound) {
        m_Enable.Store(bound);
        m_pCallEnable = &SCallEnable<BoundEnable>;
    }
}

template <class T, class P>
bool CObjectFunctionLParamCommand<T, P>::IsEnabled()
{
    return m_pCallEnable ? m_pCallEnable(m_pTarget, m_Enable, m_Parameter) : true;
}

template <class T, class P>
template <class M>
void CObjectFunctionLParamCommand<T, P>::SCallFunction(T* target, const Storage& function, P parameter)
{
    (target->*function.template Load<M>())(parameter);
}

template <class T, class P>
template <class M>
bool CObjectFunctionLParamCommand<T, P>::SCallEnable(T* target, const Storage& enable, P parameter)
{
    return static_cast<bool>((target->*enable.template Load<M>())(parameter));
}
