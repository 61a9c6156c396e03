// One entry of the catalogue search index: what the text filter searches, the item it stands for,
// and the values the program filter tests.
#pragma once

#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

class TBOSearchItem {
public:
    TBOSearchItem() = default;
    TBOSearchItem(QString filterString, QString tag, QString className, QUuid itemID, bool isControl,
                  QString objectCaption, QString detail1, QString detail2, QString itemHash,
                  bool isRecommendedItem, QString filterProperty);

    // A copy of every field.
    std::shared_ptr<TBOSearchItem> Clone() const { return std::make_shared<TBOSearchItem>(*this); }

    QString filterString;
    QString tag;
    QString _className;
    QUuid itemID;
    bool isControl = false;
    QString objectCaption;
    QString detail1;
    QString detail2;
    QString itemHash;
    bool isRecommendedItem = false;
    QString FilterProperty;

    // filterString and _className lower-cased with the user's locale: made once so a keystroke
    // never lower-cases the catalogue again.
    const QString& LowerFilterString() const { return lowerFilterString; }
    const QString& LowerClassName() const { return lowerClassName; }
    // Sets both lower-case forms; lowerClassName may be given (shared among the items of a class).
    void UpdateLowerCase(const QString* lowerClass = nullptr);

private:
    QString lowerFilterString;
    QString lowerClassName;
};

// The lists of the index share their entries: an entry never changes once loaded, so a filter
// result can keep it while the lists below it change.
using TSearchItemRef = std::shared_ptr<const TBOSearchItem>;
using TSearchItemList = std::vector<TSearchItemRef>;

// Lower-cases with the user's locale, as the program's keys are.
QString LowerWithUserLocale(const QString& text);
