// Wakes the pads' reader when a pad's device file has something new, so that
// nothing reads the pads over and over while they lie still. Each file is
// opened a second time beside SDL's own handle; what arrives on ours is only
// a sign and is thrown away, SDL reads the real thing.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace poyonpa {

class DeviceWake final : public QObject {
    Q_OBJECT
public:
    explicit DeviceWake(std::function<void()> woken, QObject *parent = nullptr);
    ~DeviceWake() override;

    // Starts watching the device file of pad `key`. False where it cannot be
    // opened or waited on (and on systems other than Linux).
    bool watch(int key, const char *path);
    void forget(int key);
    bool watching(int key) const;

    // While paused, nothing wakes; what arrives meanwhile is found by drain()
    // or wakes on resume().
    void pause();
    void resume();
    // Reads every file empty. Returns whether anything had arrived; a file
    // that failed or ended (the pad pulled out) is forgotten.
    bool drain();

private:
    struct File;
    bool drain(File &file);

    std::function<void()> woken_;
    std::map<int, std::unique_ptr<File>> files_;
    bool paused_ = false;
};

} // namespace poyonpa
