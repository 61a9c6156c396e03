// libFuzzer target: the entity-graph JSON reader (and the writer on what it read) must turn any
// input into either objects or a read error: no crash, no other exception, no sanitizer report.
#include "model/Entities.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/CorvaneJsonSerializer.h"
#include "orm/EntityJsonErrors.h"

#include <QCoreApplication>
#include <map>

namespace {

// Finds objects by class and identity within one input, else makes them, as the store would.
struct FuzzStore {
    std::map<std::pair<const rtti::ClassInfo*, QString>, rtti::ObjectPtr> objects;

    rtti::ObjectPtr Find(const rtti::ClassInfo& cls, const QString& id)
    {
        if (!cls.factory)
            return nullptr;
        if (id.isEmpty())
            return cls.factory();
        auto& slot = objects[{&cls, id}];
        if (!slot)
            slot = cls.factory();
        return slot;
    }
};

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterModelClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FuzzStore store;
    TCorvaneJsonDeserializer reader;
    reader.OnFindObject = [&](const rtti::ClassInfo& cls, const QString& id) { return store.Find(cls, id); };
    try {
        const rtti::ObjectPtr root = reader.FromJson(text);
        TCorvaneJsonSerializer().ToJson(root);
        // A second read by the same reader merges into what the first one made.
        TCorvaneJsonSerializer().ToJson(reader.FromJsonList(text));
        reader.FromJson(text);
        reader.TakeDroppedEntities();
    } catch (const EJsonReadError&) {
    }
    // A caller that names the class it reads: nothing of another class is merged.
    TCorvaneJsonDeserializer fileReader;
    fileReader.OnFindObject = reader.OnFindObject;
    try {
        if (const rtti::ObjectPtr file = fileReader.FromJson(text, &TIBF_File::StaticClassInfo());
            file && !file->GetClassInfo().InheritsFrom(TIBF_File::StaticClassInfo()))
            __builtin_trap();
    } catch (const EJsonReadError&) {
    }
    return 0;
}
