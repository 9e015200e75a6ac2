/*
 * Names the library functions once, in two lists that produce nothing until a macro is handed to
 * them. That macro receives one name at a time and decides what it becomes, such as a factory
 * registration for &FunctionsLibrary::Abs. The entries carry no separators, so the macro has to
 * supply its own semicolons. Names are looked up where a list is expanded, not here, so the header
 * needs no includes, but a name without a matching library function stops the build wherever its
 * address is taken. Normalize and Denormalize take three arguments and fit neither list.
 */
#pragma once

// The library functions that exist as registered function objects, as
// X-macro lists: MORVO_UNARY_FUNCTIONS(ENTRY) calls X(Name) for each function of
// one variable, MORVO_BINARY_FUNCTIONS(ENTRY) for each function of two.

#define MORVO_UNARY_FUNCTIONS(ENTRY)                                                                         \
    ENTRY(Abs)                                                                                               \
    ENTRY(Ceil)                                                                                              \
    ENTRY(Cos)                                                                                               \
    ENTRY(Cosh)                                                                                              \
    ENTRY(Exp)                                                                                               \
    ENTRY(Floor)                                                                                             \
    ENTRY(FromdB)                                                                                            \
    ENTRY(Identity)                                                                                          \
    ENTRY(Log)                                                                                               \
    ENTRY(Negate)                                                                                            \
    ENTRY(NormExp1)                                                                                          \
    ENTRY(NormExp2)                                                                                          \
    ENTRY(NormExp3)                                                                                          \
    ENTRY(NormExp)                                                                                           \
    ENTRY(NormLog1)                                                                                          \
    ENTRY(NormLog2)                                                                                          \
    ENTRY(NormLog3)                                                                                          \
    ENTRY(NormLog)                                                                                           \
    ENTRY(Not)                                                                                               \
    ENTRY(Round)                                                                                             \
    ENTRY(Sin)                                                                                               \
    ENTRY(Sinh)                                                                                              \
    ENTRY(Square)                                                                                            \
    ENTRY(SquareRoot)                                                                                        \
    ENTRY(Tan)                                                                                               \
    ENTRY(Tanh)                                                                                              \
    ENTRY(TodB)

// The parameter must not share its name with an entry: were it called X, the entry X would itself
// be replaced by the name of the macro passed in, and the library function X would be lost. Each
// line but the last ends in a backslash, which must be its final character. Lines are joined
// before comments are removed, so a line comment after an entry would swallow the entries that
// follow. A new function of two doubles belongs here, because FunctionObjects.cpp passes the
// address of each entry to TBinaryFunction; entries of the unary list go to TFunction instead.
#define MORVO_BINARY_FUNCTIONS(ENTRY)                                                                        \
    ENTRY(And)                                                                                               \
    ENTRY(Average)                                                                                           \
    ENTRY(Difference)                                                                                        \
    ENTRY(Distance)                                                                                          \
    ENTRY(Division)                                                                                          \
    ENTRY(Equality)                                                                                          \
    ENTRY(GreaterThan)                                                                                       \
    ENTRY(GreaterThanEqual)                                                                                  \
    ENTRY(LowerThan)                                                                                         \
    ENTRY(LowerThanEqual)                                                                                    \
    ENTRY(Max)                                                                                               \
    ENTRY(Min)                                                                                               \
    ENTRY(Module)                                                                                            \
    ENTRY(Modulo)                                                                                            \
    ENTRY(NotEqual)                                                                                          \
    ENTRY(Or)                                                                                                \
    ENTRY(Power)                                                                                             \
    ENTRY(Product)                                                                                           \
    ENTRY(Sum)                                                                                               \
    ENTRY(X)                                                                                                 \
    ENTRY(Y)
