#include "about_notices.h"

#include <QFile>
#include <QStringDecoder>

#include "about_texts.h"
#include "theme/zorv_media_paths.h"

namespace zorv {

namespace {

constexpr const char* kNoticesFile = "THIRD_PARTY_NOTICES.txt";
// Far above any real attributions file; a larger one is not ours and is not loaded.
constexpr qint64 kMaxNoticesBytes = 4 * 1024 * 1024;

}  // namespace

QString thirdPartyNoticesText(AppLanguage language) {
    const QString fallback = kAboutTexts.noticesFallback.qIn(language);
    QFile file(QString::fromStdString((ZorvMediaLoader::resourceRoot() / kNoticesFile).string()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxNoticesBytes) return fallback;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return fallback;
    // Decoded checked: a replacement character would hide a damaged file.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) return fallback;
    return text;
}

}  // namespace zorv
