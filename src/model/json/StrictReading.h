// Reading a model's text strictly, for a text that must be exactly the model's document (a request
// the report page sends) rather than a file's text from the service.
#pragma once

namespace jsonmodel {

// While it lives, this thread's readings take a value of the wrong kind, or a number past its
// field's range, for the conversion error, also in a model that would keep it unread.
class StrictReading {
public:
    StrictReading();
    ~StrictReading();
    StrictReading(const StrictReading&) = delete;
    StrictReading& operator=(const StrictReading&) = delete;

private:
    bool m_wasStrict;
};

}
