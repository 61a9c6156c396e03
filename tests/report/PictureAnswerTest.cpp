// The picture answer written piece by piece: the same text as the answer's DTO made whole, from
// whatever offsets and in whatever pieces the client's connection takes it.
#include "model/json/JsonModel.h"
#include "platform/core/Base64.h"
#include "report/PictureAnswer.h"
#include "report/ReportDTOs.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<QIODevice> OpenBuffer(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

TEST(PictureAnswerTest, IsTheTextOfThePhotoDTOInAnyPieces)
{
    // Around the edges of Base64 groups and of 57-byte lines, and a picture of many lines.
    for (int size : {0, 1, 2, 3, 56, 57, 58, 114, 115, 5000}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 37 + 11);
        TPhotoDTO dto;
        dto.photo = BytesToBase64(bytes);
        const std::string expected = jsonmodel::ToJsonUtf8(dto);
        auto body = PictureAnswerBody(OpenBuffer(bytes));
        ASSERT_EQ(body->Length(), expected.size()) << size;
        for (std::size_t piece : {1, 7, 80, 81, 4096}) {
            std::string text;
            while (text.size() < expected.size())
                ASSERT_TRUE(body->Read(text.size(), piece, text)) << size << " " << piece;
            EXPECT_EQ(text, expected) << size << " in pieces of " << piece;
        }
        // A range from the middle, as for a client that asks for part of the answer.
        std::string middle;
        ASSERT_TRUE(body->Read(expected.size() / 3, 200, middle));
        EXPECT_EQ(middle, expected.substr(expected.size() / 3, 200));
    }
}

TEST(PictureAnswerTest, FailsWhenThePictureShrinksWhileWritten)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(QByteArray(1000, 'x'));
    file.flush();
    auto picture = std::make_unique<QFile>(file.fileName());
    ASSERT_TRUE(picture->open(QIODevice::ReadOnly));
    auto body = PictureAnswerBody(std::move(picture));
    ASSERT_TRUE(file.resize(100));
    std::string text;
    EXPECT_FALSE(body->Read(0, std::size_t(body->Length()), text));
}

}
