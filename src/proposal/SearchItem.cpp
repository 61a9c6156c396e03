#include "proposal/SearchItem.h"

#include <QLocale>

TBOSearchItem::TBOSearchItem(QString filterString, QString tag, QString className, QUuid itemID, bool isControl,
                             QString objectCaption, QString detail1, QString detail2, QString itemHash,
                             bool isRecommendedItem, QString filterProperty)
    : filterString(std::move(filterString)), tag(std::move(tag)), _className(std::move(className)), itemID(itemID),
      isControl(isControl), objectCaption(std::move(objectCaption)), detail1(std::move(detail1)),
      detail2(std::move(detail2)), itemHash(std::move(itemHash)), isRecommendedItem(isRecommendedItem),
      FilterProperty(std::move(filterProperty))
{
    UpdateLowerCase();
}

void TBOSearchItem::UpdateLowerCase(const QString* lowerClass)
{
    lowerFilterString = LowerWithUserLocale(filterString);
    lowerClassName = lowerClass ? *lowerClass : LowerWithUserLocale(_className);
}

QString LowerWithUserLocale(const QString& text)
{
    static const QLocale locale = QLocale::system();
    return locale.toLower(text);
}
