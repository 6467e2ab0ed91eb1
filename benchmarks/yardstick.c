/* The yardsticks the programs are timed against, as one static C program.
 *
 *   yardstick echo TEXT
 *       writes TEXT and exits: the start-up of a bare static process that
 *       writes the bytes of a short dialogue.
 *   yardstick copy ROWS HEAD ROW TAIL
 *       writes HEAD, ROWS copies of ROW and TAIL through a 64 KiB buffer
 *       and write(2): the limit for a table of that size.
 *   yardstick printf FORM FIRST LAST STRIDE PERCENT
 *       prints the same table rows as the program of that row form with
 *       printf (FORM: multiply for quorvel_1010, accumulate for
 *       quorvel_0100, cents for quorvel_0110).
 *   yardstick peak PROGRAM
 *       runs PROGRAM with the same standard streams and writes its peak
 *       resident memory in KiB to standard error. The program is started
 *       from this small process, so the figure is its own.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static char buffer[1 << 16];
static size_t used;

static void write_all(const char* p, size_t n) {
  while (n > 0) {
    ssize_t done = write(1, p, n);
    if (done <= 0) exit(1);
    p += done;
    n -= (size_t)done;
  }
}

static void copy(const char* p, size_t n) {
  if (used + n > sizeof buffer) {
    write_all(buffer, used);
    used = 0;
  }
  memcpy(buffer + used, p, n);
  used += n;
}

static int print_table(const char* form, float first, float last, float stride, float percent) {
  if (strcmp(form, "multiply") == 0) {
    long double q = ((long double)last - (long double)first) / stride;
    long count = (long)floorf((float)q) + 1;
    for (long k = 0; k < count; ++k) {
      float price = (float)((long double)k * stride + first);
      float tax = (float)((long double)price * percent / 100.0L);
      printf("%12.2f%17.2f%20.2f\n", price, tax, price + tax);
    }
    return 0;
  }
  if (strcmp(form, "accumulate") == 0) {
    for (float price = first; last >= price;) {
      float tax = (float)((long double)price * percent / 100.0L);
      printf("%12.2f%17.2f%20.2f\n", price, tax, price + tax);
      float next = price + stride;
      if (!(next > price)) break;
      price = next;
    }
    return 0;
  }
  if (strcmp(form, "cents") == 0) {
    long long first_cents = (long long)floorf(first * 100.0f);
    long long last_cents = (long long)floorf(last * 100.0f);
    long long stride_cents = (long long)floorf(stride * 100.0f);
    float fraction = percent / 100.0f;
    if (stride_cents <= 0) return 2;
    for (long long price = first_cents; price <= last_cents; price += stride_cents) {
      long long tax = (long long)((long double)price * fraction + (0.5L - 0x1p-65L));
      long long with_tax = price + tax;
      printf("%9lld.%02lld%14lld.%02lld%17lld.%02lld\n", price / 100, price % 100, tax / 100, tax % 100, with_tax / 100,
             with_tax % 100);
    }
    return 0;
  }
  return 2;
}

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "echo") == 0) {
    write_all(argv[2], strlen(argv[2]));
    return 0;
  }
  if (argc == 6 && strcmp(argv[1], "copy") == 0) {
    long rows = atol(argv[2]);
    size_t row_length = strlen(argv[4]);
    copy(argv[3], strlen(argv[3]));
    for (long i = 0; i < rows; ++i) copy(argv[4], row_length);
    copy(argv[5], strlen(argv[5]));
    write_all(buffer, used);
    return 0;
  }
  if (argc == 7 && strcmp(argv[1], "printf") == 0) {
    return print_table(argv[2], strtof(argv[3], NULL), strtof(argv[4], NULL), strtof(argv[5], NULL),
                       strtof(argv[6], NULL));
  }
  if (argc == 3 && strcmp(argv[1], "peak") == 0) {
    pid_t pid = fork();
    if (pid == 0) {
      execv(argv[2], argv + 2);
      _exit(127);
    }
    int status;
    struct rusage usage;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 1;
    fprintf(stderr, "%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }
  fputs("usage: yardstick echo TEXT | copy ROWS HEAD ROW TAIL | printf FORM FIRST LAST STRIDE PERCENT | peak PROGRAM\n",
        stderr);
  return 2;
}
