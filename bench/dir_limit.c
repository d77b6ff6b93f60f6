/* The least a directory listing can cost: getdents64, statx of every entry on four threads,
   and a sort by name. Usage: dir_limit DIR; prints the entry count. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/* Lists one directory with raw getdents64 calls, runs statx on every name from four threads, then
   sorts the names and prints how many there were. The names array is filled before the threads
   start, is only read while they run, and is sorted after they are joined, so it needs no lock.
   The struct lays the kernel's variable-length records over the read buffer. */
struct dirent64_ {
  unsigned long long ino;
  long long off;
  unsigned short reclen;
  unsigned char type;
  char name[];
};

static char** names;
static size_t count, cap;
static int dirfd_;

struct part {
  size_t from, to;
  unsigned long long bytes;
};

static void* stat_part(void* arg) {
  struct part* p = arg;
  struct statx sx;
  for (size_t i = p->from; i < p->to; ++i) {
    if (statx(dirfd_, names[i], AT_SYMLINK_NOFOLLOW, STATX_MODE | STATX_SIZE | STATX_MTIME, &sx) == 0)
      p->bytes += sx.stx_size;
  }
  return NULL;
}

static int by_name(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  dirfd_ = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd_ < 0) return 1;
  static char buf[1 << 16];
  for (;;) {
    long n = syscall(SYS_getdents64, dirfd_, buf, sizeof buf);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      struct dirent64_* d = (struct dirent64_*)(buf + at);
      at += d->reclen;
      if (d->name[0] == '.' && (d->name[1] == 0 || (d->name[1] == '.' && d->name[2] == 0))) continue;
      if (count == cap) {
        cap = cap ? cap * 2 : 4096;
        names = realloc(names, cap * sizeof *names);
      }
      /* The name is copied because the next getdents64 call overwrites buf. */
      names[count++] = strdup(d->name);
    }
  }
  pthread_t t[4];
  struct part parts[4];
  for (int i = 0; i < 4; ++i) {
    /* Multiplying before dividing leaves no gap or overlap: 10 names split into 0-2, 2-5, 5-7 and
       7-10, with the end exclusive. */
    parts[i].from = count * i / 4;
    parts[i].to = count * (i + 1) / 4;
    parts[i].bytes = 0;
    pthread_create(&t[i], NULL, stat_part, &parts[i]);
  }
  for (int i = 0; i < 4; ++i) pthread_join(t[i], NULL);
  qsort(names, count, sizeof *names, by_name);
  printf("%zu\n", count);
  return 0;
}
