// Root of every object described by class metadata; shared ownership so references can be weak.
#pragma once

#include <memory>

namespace rtti {

struct ClassInfo;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    virtual const ClassInfo& GetClassInfo() const = 0;
};

}
