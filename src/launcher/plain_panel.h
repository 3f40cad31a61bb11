#pragma once
// A flat white box with a left-aligned caption, vertically centred: the face
// laid over a drop-down list, showing the current choice.
#include <QString>
#include <QWidget>

namespace brv::launcher {

class PlainPanel : public QWidget {
  Q_OBJECT
 public:
  PlainPanel(QWidget* parent, const QString& caption);

  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString caption_;
  bool held_ = false;
};

}  // namespace brv::launcher
