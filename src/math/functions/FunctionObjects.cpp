/*
 * Expands both function lists into explicit instantiations, so a name added to a list gets its
 * factory without an edit here. Unary names are bound to IFunction and binary ones to
 * IBinaryFunction. The list macros arrive through the included headers.
 */
#include "core/runtime/TObjectFactory.h"
#include "math/functions/TBinaryFunction.h"
#include "math/functions/TFunction.h"

// Registers one factory per library function object while the program loads.

#define MORVO_REGISTER_FUNCTION(Name)                                                                                  \
    template struct Morvo::Runtime::TStaticFactory<Morvo::Math::TFunction<&Morvo::Math::FunctionsLibrary::Name>,      \
                                                   Morvo::Math::IFunction>;
// The entry Abs, for example, instantiates the factory of TFunction over &FunctionsLibrary::Abs;
// the semicolon that ends the macro body separates the entries.
MORVO_UNARY_FUNCTIONS(MORVO_REGISTER_FUNCTION)
#undef MORVO_REGISTER_FUNCTION

#define MORVO_REGISTER_BINARY_FUNCTION(Name)                                                                           \
    template struct Morvo::Runtime::TStaticFactory<                                                                    \
        Morvo::Math::TBinaryFunction<&Morvo::Math::FunctionsLibrary::Name>, Morvo::Math::IBinaryFunction>;
MORVO_BINARY_FUNCTIONS(MORVO_REGISTER_BINARY_FUNCTION)
#undef MORVO_REGISTER_BINARY_FUNCTION
