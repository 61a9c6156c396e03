// Pictures, PDF documents and compressed report texts of the sample data.
#include "cloudstandin/SampleParts.h"

#include "platform/core/Base64.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <zlib.h>

namespace standin {

// Each function builds its result in memory and returns the finished bytes or text as a string.
// Pictures are drawn on a QImage and encoded into a byte array through a QBuffer, while the PDF is
// written out by hand with its byte offsets counted along the way. CompressedReport sends its
// packed bytes through Base64 as the last step.
std::string Base64(const std::string& bytes)
{
    std::string text;
    AppendBase64(text, bytes, Base64LineBreaks::Between);
    return text;
}

std::string CompressedReport(const std::string& html)
{
    // compressBound gives the largest size the result can have. The variable goes into compress as
    // the buffer's capacity and comes out as the length used.
    uLongf size = compressBound(uLong(html.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(html.data()),
             uLong(html.size()));
    // Without this the unused zero bytes at the end would be encoded too.
    packed.resize(size);
    return Base64(packed);
}

std::string Jpeg(int seed)
{
    QImage image(24, 16, QImage::Format_RGB32);
    // The remainders keep each channel within 0 to 255. At x 5, y 2, seed 1 gives (90, 30, 90) and
    // seed 2 gives (130, 30, 180).
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 10 + seed * 40) % 256, (y * 15) % 256, (seed * 90) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes.toStdString();
}

std::string PageJpeg(const std::string& title)
{
    QImage image(360, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        // Lines of grey "text", as many as the title has words, and the signature line (no fonts:
        // the stand-in runs without a window system).
        painter.setPen(QPen(Qt::gray, 6));
        const int lines = int(std::count(title.begin(), title.end(), ' ')) + 1;
        // Right ends cycle through 330, 290 and 250. Nine lines reach down to 190; a tenth would
        // pass the signature line at 200.
        for (int n = 0; n < lines; ++n)
            painter.drawLine(30, 30 + n * 20, 330 - (n % 3) * 40, 30 + n * 20);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(40, 200, 320, 200);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes.toStdString();
}

std::string OrderPage(int n, int page)
{
    return "ORDER-" + std::to_string(n) + "-" + std::to_string(page) + ".jpg";
}

std::string Pdf(const std::string& text)
{
    // The text goes into a PDF string unescaped, so it must hold no backslashes or unbalanced
    // parentheses.
    std::string stream = "BT /F1 12 Tf 20 40 Td (" + text + ") Tj ET";
    // An object's number is its position plus one, and references such as "4 0 R" rely on this
    // order.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 80] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's first byte; the first
        // is 9, the length of the header line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Counts the free entry 0 as well, so five objects give "0 6".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        // An entry must be exactly 20 bytes long; the array adds one for the terminating zero.
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}
