/*
 * Keeps a non-blocking read-only handle for each watched device file, under the caller's key, with
 * a QSocketNotifier on each; when one turns readable its bytes are read and dropped and the woken
 * callback runs. A file that reports end or an error is closed during a drain and removed from the
 * map. pause() and resume() only switch the notifiers, so data arriving meanwhile stays unread
 * until drain() or the next notification. Elsewhere than Linux, watch() always fails and nothing
 * is held.
 */
#include "ui/input/device_wake.h"

#include <QSocketNotifier>

#ifdef __linux__
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace poyonpa {

struct DeviceWake::File {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    ~File()
    {
        // The notifier goes before the descriptor it watches is closed.
        notifier.reset();
#ifdef __linux__
        if (fd >= 0)
            ::close(fd);
#endif
    }
};

DeviceWake::DeviceWake(std::function<void()> woken, QObject *parent) : QObject(parent), woken_(std::move(woken)) {}

DeviceWake::~DeviceWake() = default;

bool DeviceWake::watch(int key, const char *path)
{
    // An earlier watch under the same key is dropped first, even when the new one then fails.
    forget(key);
#ifdef __linux__
    if (!path || !*path)
        return false;
    auto file = std::make_unique<File>();
    file->fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file->fd < 0)
        return false;
    // What is there already is old news.
    drain(*file);
    // drain() closes a file that has ended or failed, so it may already be gone here.
    if (file->fd < 0)
        return false;
    file->notifier = std::make_unique<QSocketNotifier>(file->fd, QSocketNotifier::Read);
    // A file watched while paused starts with its notifier off.
    file->notifier->setEnabled(!paused_);
    connect(file->notifier.get(), &QSocketNotifier::activated, this, [this, key] {
        // The key is looked up again because forget() or a later watch() may have removed or
        // replaced the File.
        auto it = files_.find(key);
        if (it == files_.end())
            return;
        // Ended or failed files leave at once, or the notifier would fire on.
        drain(*it->second);
        if (it->second->fd < 0)
            files_.erase(it);
        woken_();
    });
    files_[key] = std::move(file);
    return true;
#else
    (void)path;
    return false;
#endif
}

void DeviceWake::forget(int key) { files_.erase(key); }

bool DeviceWake::watching(int key) const { return files_.count(key) != 0; }

void DeviceWake::pause()
{
    paused_ = true;
    for (auto &[key, file] : files_)
        file->notifier->setEnabled(false);
}

void DeviceWake::resume()
{
    paused_ = false;
    for (auto &[key, file] : files_)
        file->notifier->setEnabled(true);
}

bool DeviceWake::drain()
{
    bool any = false;
    for (auto it = files_.begin(); it != files_.end();) {
        // drain runs before the ||, so every file is read even once any is true.
        any = drain(*it->second) || any;
        if (it->second->fd < 0)
            it = files_.erase(it);
        else
            ++it;
    }
    return any;
}

bool DeviceWake::drain(File &file)
{
#ifdef __linux__
    bool any = false;
    // Whole input events (24 bytes each) or HID reports, as many as fit.
    char buffer[4096];
    // Reads until EAGAIN and retries on EINTR. Returns true both when data arrived and when the
    // file closed, so a pulled-out pad still counts as having stirred.
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return any;
        // The end, or an error such as ENODEV: the pad is gone.
        file.notifier.reset();
        ::close(file.fd);
        file.fd = -1;
        return true;
    }
#else
    (void)file;
    return false;
#endif
}

} // namespace poyonpa
