// Base of every persistent entity: change notification by the setter rule, the change mark of
// every write (notifying or plain), the editor adapter link, and the hooks (saving, class
// identifier, expression blocks) that callers use generically.
#pragma once

#include "model/ApplicationState.h"
#include "model/EditorAdapter.h"
#include "platform/rtti/ClassBuilder.h"

#include <QStringList>

class TBOBaseObject : public rtti::Object {
public:
    TBOBaseObject() = default;
    TBOBaseObject(const TBOBaseObject&) = delete;
    TBOBaseObject& operator=(const TBOBaseObject&) = delete;

    static const rtti::ClassInfo& StaticClassInfo();
    const rtti::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

    // Attaches the adapter of the detail editor showing this object (null detaches); not owned.
    void SetAdapter(TDetailViewBOEditorAdapterBase* adapter) { boEditorAdapter = adapter; }
    bool IsChanged() const { return boEditorAdapter && boEditorAdapter->isBOChanged; }
    void ResetIsChanged() { if (boEditorAdapter) boEditorAdapter->isBOChanged = false; }

    virtual void OnSaving() {}
    virtual void OnSaved() {}
    virtual void OnLoaded() {}
    virtual QString GetClassIdentifier() const { return QString(); }
    virtual QStringList GetSExpressions() const { return {}; }

    // Creates an entity owned by a shared pointer (references to it may be weak).
    template <class T, class... Args>
    static std::shared_ptr<T> Create(Args&&... args) { return std::make_shared<T>(std::forward<Args>(args)...); }

protected:
    virtual void OnPropertyChanged(const QString& propertyName, bool isChanged);

    // The setter rule: compare, notify under the property's own name (also when nothing changed),
    // store, and mark the object changed when the value differs.
    template <class T>
    void Assign(T& field, const T& value, const QString& propertyName)
    {
        const bool changed = !(field == value);
        OnPropertyChanged(propertyName, changed);
        field = value;
        if (changed)
            MarkChanged();
    }
    // For references: a change when the new object is not the very one referenced (loaded first).
    template <class T, bool Owned>
    void Assign(rtti::Ref<T, Owned>& field, std::shared_ptr<T> value, const QString& propertyName)
    {
        const bool changed = field.Get() != value;
        OnPropertyChanged(propertyName, changed);
        field.Set(std::move(value));
        if (changed)
            MarkChanged();
    }
    // A plain store: no notification, only the change mark.
    template <class T>
    void Store(T& field, const T& value)
    {
        field = value;
        MarkChanged();
    }
    template <class T, bool Owned>
    void Store(rtti::Ref<T, Owned>& field, std::shared_ptr<T> value)
    {
        field.Set(std::move(value));
        MarkChanged();
    }

    TDetailViewBOEditorAdapterBase* boEditorAdapter = nullptr;
};

// Declares the class metadata accessors of an entity class.
#define QIRA_CLASS(Class)                                                              \
public:                                                                                \
    static const rtti::ClassInfo& StaticClassInfo();                                   \
    const rtti::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); } \
                                                                                       \
private:

// The identity: a GUID the store generates on the first save; stored plainly.
#define QIRA_ID                                             \
public:                                                     \
    const QUuid& ID() const { return FID; }                 \
    void SetID(const QUuid& value) { Store(FID, value); }   \
                                                            \
private:                                                    \
    QUuid FID;

// A property over the field F<Field>; Setter is Assign (notifies) or Store (plain).
#define QIRA_PROPERTY_AS(Type, Name, Field, Setter)                                             \
public:                                                                                         \
    const Type& Name() const { return F##Field; }                                               \
    void Set##Name(const Type& value) { Setter(F##Field, value, QStringLiteral(#Name)); }       \
                                                                                                \
private:                                                                                        \
    Type F##Field{};

#define QIRA_PROPERTY(Type, Name) QIRA_PROPERTY_AS(Type, Name, Name, Assign)
#define QIRA_PLAIN_PROPERTY(Type, Name) QIRA_PROPERTY_AS(Type, Name, Name, StorePlain)

// A single reference to another entity; Owned keeps the object alive (owned, removed with the owner).
#define QIRA_REFERENCE_AS(Type, Name, Field, Owned, Setter)                                      \
public:                                                                                          \
    std::shared_ptr<Type> Name() const { return F##Field.Get(); }                                \
    void Set##Name(std::shared_ptr<Type> value) { Setter(F##Field, std::move(value), QStringLiteral(#Name)); } \
                                                                                                 \
private:                                                                                         \
    rtti::Ref<Type, Owned> F##Field;

#define QIRA_REFERENCE(Type, Name) QIRA_REFERENCE_AS(Type, Name, Name, false, Assign)
#define QIRA_OWNED_REFERENCE(Type, Name) QIRA_REFERENCE_AS(Type, Name, Name, true, Assign)

// A one-to-many list owned by the entity; read-only property, callers add and remove elements.
#define QIRA_LIST(Type, Name)                                                \
public:                                                                      \
    const rtti::EntityList<Type>& Name() const { return F##Name; }           \
    rtti::EntityList<Type>& Name() { return F##Name; }                       \
                                                                             \
private:                                                                     \
    rtti::EntityList<Type> F##Name;

// A slot family: properties Name1..NameCount, numbered from 1, in blocks made on first write. An
// empty value set into a slot that holds none runs the setter rule on a stand-in, making no block.
#define QIRA_FAMILY(Type, Name, Count, Setter)                                                         \
public:                                                                                                \
    static const QStringList& Name##Names()                                                            \
    {                                                                                                  \
        static const QStringList names = rtti::FamilyNames(QStringLiteral(#Name), Count);              \
        return names;                                                                                  \
    }                                                                                                  \
    const Type& Name(int n) const { return F##Name.at(size_t(n - 1)); }                                \
    void Set##Name(int n, const Type& value)                                                           \
    {                                                                                                  \
        if (value == Type{} && std::as_const(F##Name).at(size_t(n - 1)) == Type{}) {                  \
            Type standIn{};                                                                            \
            Setter(standIn, value, Name##Names()[n - 1]);                                              \
            return;                                                                                    \
        }                                                                                              \
        Setter(F##Name.at(size_t(n - 1)), value, Name##Names()[n - 1]);                                \
    }                                                                                                  \
                                                                                                       \
private:                                                                                               \
    rtti::SlotFamily<Type, Count> F##Name;

// The plain store in the three-argument form of the property macros.
#define StorePlain(field, value, name) Store(field, value)
