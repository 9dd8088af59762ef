// Times a Highland file opened as the application opens one: a bundle holding the script and a
// picture of 250 MB, imported into an untitled document whose window is built and shown until it
// has fallen idle (the first look at the linked source included). The picture is what a Highland
// bundle carries beside its script and what the import must not pay for; run the stage under
// `/usr/bin/time -v` for the memory it took.
#include "bench_stage.h"
#include "import_fixture.h"
#include "settled.h"

#include "app/document/document.h"
#include "app/document/document_controller.h"
#include "app/window/document_window.h"
#include "core/highland_exporter.h"

#include <QCoreApplication>
#include <QFile>

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace tolvex;

constexpr qint64 pictureSize = qint64(250) * 1024 * 1024;
constexpr qint64 pictureChunk = qint64(1) * 1024 * 1024;

void put16(QByteArray &out, quint32 value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

/// A stored ZIP archive written as it goes, so that a picture of hundreds of megabytes never
/// sits in the bench's own memory (which would hide what the import costs).
class StreamedZip
{
public:
    explicit StreamedZip(QFile &file) : m_file(file) {}

    /// One stored entry of `size` bytes, `chunk` repeated (and cut at the end).
    void add(const QByteArray &name, const QByteArray &chunk, qint64 size)
    {
        uLong crc = crc32(0, nullptr, 0);
        for (qint64 done = 0; done < size; done += chunk.size())
            crc = crc32(crc, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(std::min<qint64>(chunk.size(), size - done)));
        const auto offset = quint32(m_file.pos());
        QByteArray header;
        put32(header, 0x04034B50);
        put16(header, 20);
        put16(header, 0x0800);   // names in UTF-8
        put16(header, 0);        // stored
        put32(header, 0x00210000);   // 1 January 1980
        put32(header, quint32(crc));
        put32(header, quint32(size));
        put32(header, quint32(size));
        put16(header, quint32(name.size()));
        put16(header, 0);
        m_file.write(header + name);
        for (qint64 done = 0; done < size; done += chunk.size())
            m_file.write(chunk.constData(), std::min<qint64>(chunk.size(), size - done));

        QByteArray central;
        put32(central, 0x02014B50);
        put16(central, 20);
        central += header.mid(4, 26);
        put16(central, 0);   // comment
        put16(central, 0);   // disk
        put16(central, 0);   // internal attributes
        put32(central, 0);   // external attributes
        put32(central, offset);
        m_directory += central + name;
        ++m_count;
    }

    void finish()
    {
        const auto start = quint32(m_file.pos());
        m_file.write(m_directory);
        QByteArray end;
        put32(end, 0x06054B50);
        put32(end, 0);
        put16(end, m_count);
        put16(end, m_count);
        put32(end, quint32(m_directory.size()));
        put32(end, start);
        put16(end, 0);
        m_file.write(end);
    }

private:
    QFile &m_file;
    QByteArray m_directory;
    quint32 m_count = 0;
};

/// The bundle on disk, beside the controller's recovery copies.
std::shared_ptr<bench::ImportFixture> highlandFile(const QString &script)
{
    auto fixture = std::make_shared<bench::ImportFixture>(QStringLiteral("Bench.highland"));
    QFile file(fixture->path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "import-highland: cannot write %s\n", qPrintable(fixture->path));
        return fixture;
    }
    QByteArray picture(pictureChunk, Qt::Uninitialized);
    quint32 seed = 2463534242u;   // bytes that do not compress, as a photograph's do not
    for (char &byte : picture) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        byte = char(seed);
    }
    const QByteArray root = "Bench.textbundle/";
    const QByteArray text = script.toUtf8();
    StreamedZip zip(file);
    zip.add(root + "info.json", HighlandExporter::manifest(), HighlandExporter::manifest().size());
    zip.add(root + "text.md", text, text.size());
    zip.add(root + "assets/picture.jpg", picture, pictureSize);
    zip.finish();
    return fixture;
}

const bench::Registration importHighland{{QStringLiteral("import-highland"), 191, nullptr, [](const QString &script) {
    auto fixture = highlandFile(script);
    return std::function<double()>([fixture] {
        Document *document = nullptr;
        std::unique_ptr<DocumentWindow> window;
        const double elapsed = bench::timeIdle([&] {
            document = fixture->controller.importAsNewDocument(fixture->path, ImportFormat::highland);
            window = std::make_unique<DocumentWindow>(document, nullptr);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->resize(1280, 860);
            window->show();
        }).untilIdle;
        // The window and the document go before the next run, untimed.
        window.reset();
        fixture->controller.closeDocument(document);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return elapsed;
    });
}}};

} // namespace
