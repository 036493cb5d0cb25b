// SysV shared memory segments that belong to someone else, for the dropper's test with
// an X server in an IPC namespace of its own.
//   sysvsegments fill COUNT BYTES   makes COUNT segments of BYTES bytes each, every byte
//                                   0x5a, and prints their ids; they stay after it exits
//   sysvsegments check ID...        exits 0 when every byte of each is still 0x5a, and
//                                   says how many were changed
//   sysvsegments count              prints how many segments this IPC namespace holds
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

constexpr unsigned char Mark = 0x5a;

int fill(int count, std::size_t bytes)
{
    for (int i = 0; i < count; ++i) {
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) {
            std::perror("shmget");
            return 1;
        }
        void *address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void *>(-1)) {
            std::perror("shmat");
            return 1;
        }
        std::memset(address, Mark, bytes);
        shmdt(address);
        std::printf("%d\n", id);
    }
    return 0;
}

int check(int argc, char **argv)
{
    int result = 0;
    for (int i = 2; i < argc; ++i) {
        const int id = std::atoi(argv[i]);
        shmid_ds info{};
        if (shmctl(id, IPC_STAT, &info) != 0) {
            std::fprintf(stderr, "segment %d is gone\n", id);
            result = 1;
            continue;
        }
        const auto *bytes = static_cast<const unsigned char *>(shmat(id, nullptr, SHM_RDONLY));
        if (bytes == reinterpret_cast<const unsigned char *>(-1)) {
            std::perror("shmat");
            result = 1;
            continue;
        }
        std::size_t changed = 0;
        for (std::size_t b = 0; b < info.shm_segsz; ++b)
            changed += bytes[b] != Mark;
        shmdt(bytes);
        if (changed > 0) {
            std::fprintf(stderr, "segment %d: %zu of %zu bytes overwritten\n", id, changed,
                         std::size_t(info.shm_segsz));
            result = 1;
        }
    }
    return result;
}

int count()
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    int lines = 0;
    while (std::getline(table, line))
        ++lines;
    // The first line names the columns.
    std::printf("%d\n", lines > 0 ? lines - 1 : 0);
    return table.bad() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "fill") == 0)
        return fill(std::atoi(argv[2]), std::strtoull(argv[3], nullptr, 10));
    if (argc >= 3 && std::strcmp(argv[1], "check") == 0)
        return check(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "count") == 0)
        return count();
    std::fprintf(stderr, "usage: sysvsegments fill COUNT BYTES | check ID... | count\n");
    return 2;
}
