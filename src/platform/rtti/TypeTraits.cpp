/*
 * Throws std::invalid_argument naming the expected type when a Value does not fit.
 */
#include "platform/rtti/TypeTraits.h"

namespace rtti {

void ThrowValueMismatch(const char* expected)
{
    throw std::invalid_argument(std::string("value does not fit a member of type ") + expected);
}

}
