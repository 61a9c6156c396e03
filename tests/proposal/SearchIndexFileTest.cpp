/*
 * Checks how catalogue lines become search items, first one line at a time through
 * ParseSearchIndexLine, then whole byte streams through SearchIndexReader. The parser gives no
 * item for a malformed line and names the error; the reader skips such lines, counts them and
 * remembers the first. Later tests cover encodings, stopping early, shared class names and the
 * lifetime of entries, and use the single-line parser as the reference for what the reader must
 * produce. Input is mostly built with IndexLine from the fixture header.
 */
#include "SearchIndexFixture.h"

#include "proposal/SearchIndexFile.h"

namespace {

TEST(SearchIndexLine, FieldsOfAWellFormedLine)
{
    // Nine fields, one more than are used. The first and eighth are quoted because they contain
    // commas, and >><< stands for a quote character inside a text.
    const QString line = QStringLiteral(
        "\"Lamp, 60 W >><<warm>><<\",LED_Lamp,{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9},TRUE,"
        "Lamp \"\"A\"\" >><<x>><<,HASH>><<,0,\"Zone, >><<3>><<\",ignored");
    // Starts as an error so that the None expected below must have been written by the parser.
    SearchIndexLineError error = SearchIndexLineError::BadId;
    const auto item = ParseSearchIndexLine(line, &error);
    ASSERT_TRUE(item);
    EXPECT_EQ(error, SearchIndexLineError::None);
    EXPECT_EQ(item->filterString, QStringLiteral("Lamp, 60 W \"warm\""));
    EXPECT_EQ(item->_className, QStringLiteral("LED_Lamp"));
    EXPECT_EQ(item->itemID, QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}")));
    EXPECT_TRUE(item->isControl);
    // Doubled quotes only count inside a quoted field; the stand-in is replaced in fields 1, 5 and 8.
    EXPECT_EQ(item->objectCaption, QStringLiteral("Lamp \"\"A\"\" \"x\""));
    EXPECT_EQ(item->itemHash, QStringLiteral("HASH>><<"));
    EXPECT_FALSE(item->isRecommendedItem);
    EXPECT_EQ(item->FilterProperty, QStringLiteral("Zone, \"3\""));
    // These members aren't filled from the line, and the ninth field ends up in none of them.
    EXPECT_TRUE(item->tag.isEmpty() && item->detail1.isEmpty() && item->detail2.isEmpty());
    EXPECT_EQ(item->LowerFilterString(), QStringLiteral("lamp, 60 w \"warm\""));
    EXPECT_EQ(item->LowerClassName(), QStringLiteral("led_lamp"));

    const auto copy = item->Clone();
    EXPECT_EQ(copy->objectCaption, item->objectCaption);
    EXPECT_EQ(copy->itemID, item->itemID);
}

TEST(SearchIndexLine, BooleansAndMalformedLines)
{
    // Besides true and false in either case, numbers count: zero is false and other values,
    // negative or fractional, are true. A decimal comma, a word such as yes, or an empty text
    // gives no value.
    struct Case {
        const char* isControl;
        std::optional<bool> value;
    } booleans[] = {{"true", true}, {"False", false}, {"1", true}, {"0", false}, {"-1", true},
                    {"2.5", true}, {"0.0", false}, {"yes", std::nullopt}, {"", std::nullopt}, {"0,5", std::nullopt}};
    for (const Case& c : booleans)
        EXPECT_EQ(ParseCatalogueBoolean(QString::fromLatin1(c.isControl)), c.value) << c.isControl;

    const QString id = QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}");
    // Each line has one defect. The first stops after seven fields, where a trailing comma would
    // have supplied an empty eighth. The bad ids lack braces, hold a non-hex digit or have a plus
    // sign for a hyphen. The bad booleans sit in field 4 and field 7, the latter being empty.
    struct Bad {
        QString line;
        SearchIndexLineError error;
    } bad[] = {
        {QStringLiteral("a,C,%1,0,cap,h,0").arg(id), SearchIndexLineError::TooFewFields},
        {QStringLiteral("a,C,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0,cap,h,0,"), SearchIndexLineError::BadId},
        {QStringLiteral("a,C,{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FZ},0,cap,h,0,"), SearchIndexLineError::BadId},
        {QStringLiteral("a,C,{0A1B2C3D+4E5F-6071-8293-A4B5C6D7E8F9},0,cap,h,0,"), SearchIndexLineError::BadId},
        {QStringLiteral("a,C,%1,maybe,cap,h,0,").arg(id), SearchIndexLineError::BadBoolean},
        {QStringLiteral("a,C,%1,0,cap,h,,").arg(id), SearchIndexLineError::BadBoolean},
    };
    for (const Bad& c : bad) {
        // Reset for each line, so an error left over from the previous case can't satisfy the
        // check.
        SearchIndexLineError error = SearchIndexLineError::None;
        EXPECT_FALSE(ParseSearchIndexLine(c.line, &error)) << qPrintable(c.line);
        EXPECT_EQ(error, c.error) << qPrintable(c.line);
    }
    // The last field may be empty.
    EXPECT_TRUE(ParseSearchIndexLine(QStringLiteral("a,C,%1,0,cap,h,0,").arg(id)));
}

TSearchItemList ReadAll(const QByteArray& content, SearchIndexReader& reader)
{
    // QBuffer works on a non-const array, so the content is copied. Buffer and bytes end with this
    // function, and the returned items are used after that.
    QByteArray bytes = content;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TSearchItemList items;
    // Read is expected to succeed even when lines are malformed; those show up in the reader's
    // counters instead.
    EXPECT_TRUE(reader.Read(buffer, items));
    return items;
}

TEST(SearchIndexReader, MalformedLinesAreSkippedAndCountedTheRestLoads)
{
    // This line ends in CR LF and the others in LF, and both kinds must load.
    QByteArray content = IndexLine{QStringLiteral("first")}.Text() + "\r\n";
    content += "only,three,fields\n";                                   // line 2
    content += "\n";                                                     // blank: not an item, not an error
    // C3 announces a two-byte character, but 28 can't continue one. Filter and caption both
    // receive the bytes, as the caption defaults to the filter.
    content += IndexLine{QStringLiteral("bad X utf8")}.Text().replace("X", "\xC3\x28") + "\n";  // line 4: invalid UTF-8
    content += IndexLine{QStringLiteral("café")}.Text() + "\n";
    // The filter alone fills the limit, so the remaining fields push the line past it.
    content += IndexLine{QString(kMaxSearchIndexLineBytes, u'x')}.Text() + "\n";  // line 6: too long
    content += IndexLine{QStringLiteral("last")}.Text();                  // no line end
    SearchIndexReader reader;
    const auto items = ReadAll(content, reader);
    EXPECT_EQ(Filters(items), (QStringList{"first", QStringLiteral("café"), "last"}));
    EXPECT_EQ(reader.badLines, 3);
    EXPECT_EQ(reader.firstBadLine, 2);
    EXPECT_EQ(reader.firstError, SearchIndexLineError::TooFewFields);

    // An overlong last line without a line end.
    SearchIndexReader tail;
    // The tail is three times the limit and still counts as one bad line, not as several pieces.
    EXPECT_EQ(Filters(ReadAll(IndexLine{QStringLiteral("a")}.Text() + "\n" + QByteArray(3 * kMaxSearchIndexLineBytes, 'y'), tail)),
              QStringList{"a"});
    EXPECT_EQ(tail.badLines, 1);
    EXPECT_EQ(tail.firstError, SearchIndexLineError::TooLong);
}

TEST(SearchIndexReader, ByteOrderMarkDecidesTheEncoding)
{
    const QByteArray utf8 = Lines({{QStringLiteral("Été")}, {QStringLiteral("two")}});
    SearchIndexReader withMark;
    // The first filter must equal the plain word, so the mark has been removed and isn't part of
    // the first field.
    EXPECT_EQ(Filters(ReadAll("\xEF\xBB\xBF" + utf8, withMark)), (QStringList{QStringLiteral("Été"), "two"}));

    const QString text = QString::fromUtf8(utf8);
    QByteArray utf16("\xFF\xFE");
    // Appends the code units in the host's byte order, two bytes each, which fits the FF FE mark
    // on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    SearchIndexReader wide;
    EXPECT_EQ(Filters(ReadAll(utf16, wide)), (QStringList{QStringLiteral("Été"), "two"}));
    EXPECT_EQ(wide.badLines, 0);
}

TEST(SearchIndexReader, ClassNamesShareOneCopyAndStopEndsReading)
{
    SearchIndexReader reader;
    const auto items = ReadAll(NumberedLines(3), reader);
    ASSERT_EQ(items.size(), 3u);
    // Compares the addresses of the characters, not the texts: entries of the same class must
    // point to the same storage.
    EXPECT_EQ(items[0]->_className.constData(), items[2]->_className.constData());

    QByteArray bytes = NumberedLines(10);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SearchIndexReader stopping;
    int asked = 0;
    // The fourth call answers true, and four of the ten items are then in the list. So the
    // question comes once per line after its item is taken, and what was read before the stop is
    // kept while Read returns false.
    stopping.shouldStop = [&] { return ++asked == 4; };
    TSearchItemList read;
    EXPECT_FALSE(stopping.Read(buffer, read));
    EXPECT_EQ(read.size(), 4u);
}

// Every field of an entry in one text, for comparing entries.
std::string EntryText(const TBOSearchItem& item)
{
    // Includes the lower-case forms next to the originals, so a wrong derived text shows up as
    // well as a wrong field.
    return QByteArrayList{item.filterString.Utf8().toByteArray(), item.LowerFilterUtf8().toByteArray(),
                          item._className.Utf8().toByteArray(), item.LowerClassUtf8().toByteArray(),
                          item.itemID.toByteArray(), QByteArray::number(item.isControl),
                          item.objectCaption.Utf8().toByteArray(), item.itemHash.Utf8().toByteArray(),
                          QByteArray::number(item.isRecommendedItem), item.FilterProperty.Utf8().toByteArray()}
        .join('|')
        .toStdString();
}

TEST(SearchIndexReader, ALargeCatalogueKeepsEachEntryAsItsLineReadAlone)
{
    // More entries and texts than the blocks they are kept in hold, with texts of every kind:
    // quoted, accented, repeated.
    std::vector<QByteArray> lines;
    QByteArray content;
    for (int i = 0; i < 20000; ++i) {
        const QString filter = i % 10 == 0 ? QStringLiteral("Pompe à chaleur %1, \"Été\"").arg(i)
                                           : QStringLiteral("LED Lamp %1 4000K").arg(i);
        lines.push_back(IndexLine{filter, QStringLiteral("Class_%1").arg(i % 7), i % 2 == 0,
                                  QStringLiteral("Caption %1").arg(i),
                                  i % 3 == 0 ? QStringLiteral("Zone %1").arg(i % 5) : QString()}
                            .Text());
        content += lines.back() + "\n";
    }
    SearchIndexReader reader;
    const auto items = ReadAll(content, reader);
    // Must hold before the comparison by index: no line here is blank or malformed, so item i
    // belongs to line i.
    ASSERT_EQ(items.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Parsing the line on its own gives the expected entry, independent of any storage the
        // reader shares between lines.
        const auto alone = ParseSearchIndexLine(QString::fromUtf8(lines[i]));
        ASSERT_TRUE(alone);
        ASSERT_EQ(EntryText(*items[i]), EntryText(*alone)) << "line " << i + 1;
    }
}

TEST(SearchIndexReader, EntriesAndTheirCopiesOutliveTheReadingAndKeepEveryCharacter)
{
    // Declared outside the block so that they remain when the reader, its item list and the input
    // bytes are gone. One refers to an entry the reader made, the other is a clone.
    TSearchItemRef kept;
    std::shared_ptr<TBOSearchItem> copy;
    {
        // A caption that starts with a zero-width no-break space keeps it; so does a non-ASCII class.
        IndexLine line{QStringLiteral("Pompe à chaleur"), QStringLiteral("Équipement"), true,
                       QStringLiteral("\uFEFFCaption")};
        // The reader is local to this block, so reading the texts afterwards shows that entries
        // don't depend on it being alive.
        SearchIndexReader reader;
        const auto items = ReadAll(Lines({line, {QStringLiteral("other")}}), reader);
        ASSERT_EQ(items.size(), 2u);
        kept = items[0];
        copy = items[1]->Clone();
    }
    EXPECT_EQ(kept->filterString, QStringLiteral("Pompe à chaleur"));
    EXPECT_EQ(kept->LowerFilterString(), QStringLiteral("pompe à chaleur"));
    // Lower-casing has to turn É into é, which a conversion limited to ASCII letters would leave
    // alone.
    EXPECT_EQ(kept->LowerClassName(), QStringLiteral("équipement"));
    EXPECT_EQ(kept->objectCaption, QStringLiteral("\uFEFFCaption"));
    EXPECT_EQ(copy->filterString, QStringLiteral("other"));
    EXPECT_EQ(copy->_className, QStringLiteral("Lighting"));
}

}
