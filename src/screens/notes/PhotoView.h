// A picture shown whole, scaled to fit and centred, with a grey line of text where there is none;
// it takes no touches. The photo dialogs and the camera preview show photos and frames in it.
#pragma once

#include <QImage>
#include <QWidget>

class TPhotoView : public QWidget {
    Q_OBJECT
public:
    explicit TPhotoView(QWidget* parent = nullptr);

    const QImage& Image() const { return image; }
    void SetImage(const QImage& value);
    void Clear() { SetImage(QImage()); }
    // Shown while there is no picture.
    void SetPlaceholder(const QString& text);
    const QString& Placeholder() const { return placeholder; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image;
    QString placeholder;
};
