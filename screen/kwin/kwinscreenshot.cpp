#include "screen/kwin/kwinscreenshot.h"

#include "screen/desktopimage.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <new>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

const QString KWinService = QStringLiteral("org.kde.KWin");
const QString ScreenShotPath = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString ScreenShotInterface = QStringLiteral("org.kde.KWin.ScreenShot2");

// A GPU pads its rows to an alignment of its own, up to this many bytes; a stride beyond
// that is no image of this width.
constexpr qsizetype MaxRowPadding = 256;
// The pipe is read in pieces of at most this, so that the other side can go on writing.
constexpr qsizetype ReadPiece = qsizetype(1) << 20;

// Bytes per pixel of the formats a compositor hands out for a screen: what it reads back
// from its framebuffer, 8, 10 or 16 bits per channel, with or without alpha. 0 for any
// other (indexed, mono, alpha-only, grayscale or of fewer bits).
int bytesPerPixel(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
        return 4;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        return 3;
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
        return 8;
    default:
        return 0;
    }
}

// What KWin may write before its reply says how much it writes: an image of the screens
// at the largest of their ratios, four bytes a pixel. A bigger one waits in the pipe until
// the reply has been checked.
qint64 bytesBeforeReply(const DesktopLayout &layout)
{
    QRect desktop;
    for (const QRect &g : layout.geometries)
        desktop |= g;
    qreal ratio = 1;
    for (const qreal r : layout.ratios)
        ratio = std::max(ratio, r);
    return qint64(std::ceil(desktop.width() * ratio)) *
           qint64(std::ceil(desktop.height() * ratio)) * 4;
}

// Reads the pipe's read end on a thread of its own: KWin writes the pixels only after its
// reply and blocks on a full pipe, so that the reading has to go on while this thread
// waits for the reply, and must not wait for this thread's event loop.
class PipeReader
{
public:
    PipeReader(int fd, qint64 beforeReply, std::function<void()> done)
        : m_fd(fd), m_limit(beforeReply), m_done(std::move(done))
    {
        if (pipe2(m_wake, O_CLOEXEC) != 0) {
            m_wake[0] = m_wake[1] = -1;
            m_broken = true;
            m_finished = true;
            return;
        }
        m_thread = std::thread([this] { run(); });
    }

    ~PipeReader()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        wake();
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : {m_fd, m_wake[0], m_wake[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    PipeReader(const PipeReader &) = delete;
    PipeReader &operator=(const PipeReader &) = delete;

    // The reply's byte count: reading ends once that many bytes are in.
    void expect(qint64 bytes)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_expected = bytes;
        }
        wake();
    }

    bool finished() const { return m_finished.load(); }

    // The bytes, once exactly the expected number came.
    std::optional<QByteArray> take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_finished.load() || m_broken || m_data.size() != m_expected)
            return std::nullopt;
        return std::move(m_data);
    }

private:
    void wake()
    {
        const char byte = 0;
        if (m_wake[1] >= 0)
            while (::write(m_wake[1], &byte, 1) < 0 && errno == EINTR) {
            }
    }

    // With the lock held: whether the data is complete (or can never be).
    bool settledLocked()
    {
        if (m_broken)
            return true;
        return m_expected >= 0 && m_data.size() >= m_expected;
    }

    void run()
    {
        for (;;) {
            qsizetype room = 0;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop || settledLocked())
                    break;
                const qint64 limit = m_expected >= 0 ? m_expected : m_limit;
                room = qsizetype(std::min<qint64>(limit - m_data.size(), ReadPiece));
            }
            pollfd fds[2] = {{m_wake[0], POLLIN, 0}, {room > 0 ? m_fd : -1, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                fail();
                break;
            }
            if (fds[0].revents) {
                char drain[16];
                while (::read(m_wake[0], drain, sizeof drain) < 0 && errno == EINTR) {
                }
                continue;
            }
            if (!fds[1].revents)
                continue;
            const std::lock_guard<std::mutex> lock(m_mutex);
            const qsizetype before = m_data.size();
            try {
                // Once the reply was checked, its size is taken at once; before, no more
                // than comes.
                if (m_expected >= 0 && m_data.capacity() < m_expected)
                    m_data.reserve(qsizetype(m_expected));
                m_data.resize(before + room);
            } catch (const std::bad_alloc &) {
                m_broken = true;
                break;
            }
            const ssize_t got = ::read(m_fd, m_data.data() + before, size_t(room));
            m_data.resize(before + std::max<qsizetype>(got, 0));
            if (got < 0 && errno != EINTR && errno != EAGAIN) {
                m_broken = true;
                break;
            }
            // The other side closed before all the pixels came.
            if (got == 0) {
                m_broken = true;
                break;
            }
        }
        m_finished = true;
        if (m_done)
            m_done();
    }

    void fail()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_broken = true;
    }

    int m_fd;
    int m_wake[2] = {-1, -1};
    const qint64 m_limit;
    const std::function<void()> m_done;
    std::mutex m_mutex;
    qint64 m_expected = -1;
    bool m_stop = false;
    bool m_broken = false;
    QByteArray m_data;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace

std::optional<RawImageLayout> rawImageOfReply(const QVariantMap &results,
                                              const DesktopLayout &layout)
{
    if (results.value(QStringLiteral("type")).toString() != QLatin1String("raw"))
        return std::nullopt;
    bool okWidth = false, okHeight = false, okStride = false, okFormat = false;
    const qulonglong width = results.value(QStringLiteral("width")).toULongLong(&okWidth);
    const qulonglong height = results.value(QStringLiteral("height")).toULongLong(&okHeight);
    const qulonglong stride = results.value(QStringLiteral("stride")).toULongLong(&okStride);
    const qulonglong format = results.value(QStringLiteral("format")).toULongLong(&okFormat);
    if (!okWidth || !okHeight || !okStride || !okFormat || width == 0 || height == 0 ||
        width > qulonglong(std::numeric_limits<int>::max()) ||
        height > qulonglong(std::numeric_limits<int>::max()) || format >= QImage::NImageFormats)
        return std::nullopt;
    const auto qformat = QImage::Format(format);
    const int bytes = bytesPerPixel(qformat);
    if (bytes == 0)
        return std::nullopt;
    const QSize size{int(width), int(height)};
    if (!screenPartsOfDesktopImage(layout.geometries, layout.ratios, size))
        return std::nullopt;
    // QImage takes rows that start on four-byte boundaries only.
    const qulonglong shortest = width * qulonglong(bytes);
    if (stride < shortest || stride > shortest + MaxRowPadding || stride % 4 != 0)
        return std::nullopt;
    return RawImageLayout{size, qsizetype(stride), qformat};
}

std::optional<QImage> decodeRawImage(const RawImageLayout &raw, QByteArrayView data, QImage *into)
{
    if (raw.size.isEmpty() || bytesPerPixel(raw.format) == 0 || data.size() != raw.byteCount())
        return std::nullopt;
    // QImage reads rows from four-byte boundaries.
    QByteArray aligned;
    const char *bytes = data.data();
    if (reinterpret_cast<quintptr>(bytes) % 4 != 0) {
        aligned = data.toByteArray();
        bytes = aligned.constData();
    }
    const QImage wrapped(reinterpret_cast<const uchar *>(bytes), raw.size.width(),
                         raw.size.height(), raw.stride, raw.format);
    if (wrapped.isNull())
        return std::nullopt;
    const QImage rgb = wrapped.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return std::nullopt;
    if (into && into->size() == raw.size && into->format() == QImage::Format_RGB32) {
        const qsizetype row = qsizetype(raw.size.width()) * 4;
        for (int y = 0; y < raw.size.height(); ++y)
            std::memcpy(into->scanLine(y), rgb.constScanLine(y), size_t(row));
        return *into;
    }
    // An image of the right format already is only a view of `data`.
    if (rgb.constBits() == wrapped.constBits())
        return wrapped.copy();
    return rgb;
}

KWinShot kwinDesktopShot(const DesktopLayout &layout, std::chrono::milliseconds timeout,
                         const std::function<void()> &whileWaiting,
                         const std::function<QImage *(QSize)> &into)
{
    KWinShot shot;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        shot.outcome = KWinShot::Outcome::Refused;
        return shot;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return shot;

    QEventLoop loop;
    // Each time something the wait waits for happens, the loop is left to look again; a
    // loop left with none of them happened was ended from outside (the program's event
    // loops told to end, as at the session's end), and the wait is given up.
    int woken = 0;
    const auto wake = [&loop, &woken] {
        ++woken;
        loop.quit();
    };
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        wake();
    });
    // The reader wakes the loop from its thread through the loop's own event queue.
    PipeReader reader(ends[0], bytesBeforeReply(layout), [&loop, &wake] {
        QMetaObject::invokeMethod(&loop, wake, Qt::QueuedConnection);
    });

    std::unique_ptr<QDBusPendingCallWatcher> watcher;
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            KWinService, ScreenShotPath, ScreenShotInterface, QStringLiteral("CaptureWorkspace"));
        // The user's pointer is not part of the desktop they pick from; native resolution
        // gives the device pixels of a scaled screen.
        const QVariantMap options{{QStringLiteral("include-cursor"), false},
                                  {QStringLiteral("native-resolution"), true}};
        // The message holds a copy of the write end; this program's own closes now, so
        // that only KWin (and the message until it is gone) can write.
        const QDBusUnixFileDescriptor writeEnd(ends[1]);
        ::close(ends[1]);
        message << options << QVariant::fromValue(writeEnd);
        watcher =
            std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(message, int(timeout.count())));
    }

    std::optional<RawImageLayout> raw;
    bool replied = false;
    QObject::connect(watcher.get(), &QDBusPendingCallWatcher::finished, &loop, [&] {
        replied = true;
        const QDBusPendingReply<QVariantMap> reply = *watcher;
        if (reply.isError()) {
            const QString error = reply.error().name();
            // A call that was never answered is not a refusal.
            if (error != QLatin1String("org.freedesktop.DBus.Error.NoReply"))
                shot.outcome = KWinShot::Outcome::Refused;
        } else {
            raw = rawImageOfReply(reply.value(), layout);
            if (raw)
                reader.expect(raw->byteCount());
        }
        wake();
    });
    deadline.start(timeout);
    if (whileWaiting)
        whileWaiting();
    const auto settled = [&] { return timedOut || (replied && (!raw || reader.finished())); };
    while (!settled()) {
        const int before = woken;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (woken == before)
            return shot;
    }

    if (!raw || !reader.finished())
        return shot;
    const std::optional<QByteArray> bytes = reader.take();
    if (!bytes)
        return shot;
    std::optional<QImage> image;
    try {
        image = decodeRawImage(*raw, *bytes, into ? into(raw->size) : nullptr);
    } catch (const std::bad_alloc &) {
        return shot;
    }
    if (!image)
        return shot;
    shot.outcome = KWinShot::Outcome::Taken;
    shot.desktop = std::move(*image);
    return shot;
}

} // namespace platform
