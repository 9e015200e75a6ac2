/*
 * Instantiates the object factories of the sum, difference, product and division aggregates under
 * the IFunction interface, so that all factory members are emitted in this translation unit.
 */
#include "core/runtime/TObjectFactory.h"
#include "math/functions/TFunctionsOperation.h"

#define MORVO_REGISTER_OPERATION(Name)                                                                       \
    template struct Morvo::Runtime::TStaticFactory<                                                          \
        Morvo::Math::TFunctionsOperation<&Morvo::Math::FunctionsLibrary::Name>, Morvo::Math::IFunction>;
MORVO_REGISTER_OPERATION(Sum)
MORVO_REGISTER_OPERATION(Difference)
MORVO_REGISTER_OPERATION(Product)
MORVO_REGISTER_OPERATION(Division)
#undef MORVO_REGISTER_OPERATION
