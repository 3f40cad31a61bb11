#pragma once
// Writes the skin's files under the assets folder and keeps a catalogue of
// them for the README beside the pictures.
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace brv::skingen {

class SkinWriter {
 public:
  explicit SkinWriter(const QString& assetsDir);

  // skin/<name>.jpg, quality 92 without chroma subsampling (crisp coloured
  // captions). Decoded again with each of libjpeg's decoders, it must hold no
  // pure red pixel, the window's transparent colour; pixels that turn pure
  // red are nudged and the picture encoded again. Throws when that fails.
  // Returns the picture as the window will decode it.
  QImage Jpeg(const QString& name, const QImage& picture, const QString& where);
  // skin/<name>.bmp, 24 bits a pixel, with no pure red pixel.
  void Bitmap(const QString& name, const QImage& picture, const QString& where);
  // <relativePath>, a bitmap as Bitmap writes it.
  void BitmapFile(const QString& relativePath, const QImage& picture, const QString& where);
  // <relativePath>, a PNG with alpha.
  void Png(const QString& relativePath, const QImage& picture, const QString& where);
  // <relativePath>, a text file.
  void Text(const QString& relativePath, const QString& text, const QString& what);

  // skin/README.md: every file written, its size and where it sits.
  void WriteCatalogue(const QString& introduction) const;

 private:
  struct Entry {
    QString file;
    QString size;
    QString where;
  };
  QString PathOf(const QString& relativePath) const;

  QString assetsDir_;
  std::vector<Entry> entries_;
};

// True when the picture holds a pixel of exactly RGB 255, 0, 0.
bool HasKeyColour(const QImage& picture);

}  // namespace brv::skingen
