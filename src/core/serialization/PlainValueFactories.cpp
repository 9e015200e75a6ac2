/*
 * Instantiates the factories through which the registry creates char, float and double values.
 */
#include "core/serialization/PlainValueFactories.h"

template struct Morvo::Runtime::TStaticFactory<char, char>;
template struct Morvo::Runtime::TStaticFactory<float, float>;
template struct Morvo::Runtime::TStaticFactory<double, double>;
