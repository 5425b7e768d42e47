/* C programs that end contexts while they are in use: from another thread
   during a blocking call or while callbacks run, and from the contexts' own
   callbacks. Built as C99 (POSIX threads; GCC's atomic builtins for what
   callbacks share). */
#define _POSIX_C_SOURCE 200809L

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <time.h>

#include "c_checks.h"
#include "morv/legacy/rs_api.h"

#define LOAD(p) __atomic_load_n((p), __ATOMIC_SEQ_CST)
#define STORE(p, v) __atomic_store_n((p), (v), __ATOMIC_SEQ_CST)
#define ADD(p, v) __atomic_add_fetch((p), (v), __ATOMIC_SEQ_CST)

/* ---- Ending a context while another thread is inside a call on it ---- */

typedef struct Counts {
  int joints;
  int logs;
} Counts;

static int g_ended; /* the program has ended the context */
static int g_late;  /* callbacks after that */

static void count_joints(const JointStatus* joints, int count, void* arg) {
  (void)joints;
  (void)count;
  if (LOAD(&g_ended)) ADD(&g_late, 1);
  ADD(&((Counts*)arg)->joints, 1);
}

static void count_logs(LOG_LEVEL level, const char* message, void* arg) {
  (void)level;
  (void)message;
  if (LOAD(&g_ended)) ADD(&g_late, 1);
  ADD(&((Counts*)arg)->logs, 1);
}

typedef struct ShutdownCall {
  int handle;
  int result;
} ShutdownCall;

static void* call_shutdown(void* arg) {
  ShutdownCall* call = (ShutdownCall*)arg;
  STORE(&call->result, rs_robot_shutdown(call->handle));
  return NULL;
}

int run_end_during_call(const char* host, int port, const CHarness* harness, int uninitialize) {
  static const char* program = "End during a call";
  RsHandle handle = 0;
  Counts* counts = (Counts*)calloc(1, sizeof *counts);
  ShutdownCall call;
  pthread_t caller;
  bool status = false;
  int result;

  STORE(&g_ended, 0);
  STORE(&g_late, 0);
  if (counts == NULL) return c_step_failed(program, 1, 0);
  if ((result = rs_create_context(&handle)) != 0) return c_step_failed(program, 1, result);
  if ((result = rs_login(handle, host, port)) != 0) return c_step_failed(program, 2, result);
  if ((result = rs_setcallback_realtime_joint_status(handle, count_joints, counts)) != 0 ||
      (result = rs_setcallback_robot_loginfo(handle, count_logs, counts)) != 0) {
    return c_step_failed(program, 3, result);
  }
  if (!c_wait_for(&counts->joints, 3)) return c_step_failed(program, 4, LOAD(&counts->joints));

  /* The shut-down waits for power-off; the harness holds that wait. */
  harness->hold_waits(harness->self, handle);
  call.handle = handle;
  call.result = -99;
  if (pthread_create(&caller, NULL, call_shutdown, &call) != 0) return c_step_failed(program, 5, 0);
  harness->await_held(harness->self);

  result = uninitialize ? rs_uninitialize() : rs_destory_context(handle);
  STORE(&g_ended, 1);
  free(counts); /* as a program may, once the context has ended */
  if (result != 0) return c_step_failed(program, 6, result);
  harness->await_packages(harness->self, 10);

  harness->release(harness->self);
  pthread_join(caller, NULL);
  /* The call finished on the silent context; later calls find none. */
  if ((result = LOAD(&call.result)) != 0) return c_step_failed(program, 7, result);
  if ((result = rs_get_login_status(handle, &status)) != 1002) return c_step_failed(program, 8, result);
  if ((result = LOAD(&g_late)) != 0) return c_step_failed(program, 9, result);
  return 0;
}

/* ---- A callback that ends its own context, then takes a program lock ---- */

typedef struct SelfEnd {
  int handle;
  pthread_mutex_t* program_lock;
  int calls;
  int result;
  int ended;
  int locked;
  int done;
} SelfEnd;

static void end_then_lock(const JointStatus* joints, int count, void* arg) {
  SelfEnd* self = (SelfEnd*)arg;
  struct timespec deadline;
  (void)joints;
  (void)count;
  if (ADD(&self->calls, 1) != 1) return;
  STORE(&self->result, rs_destory_context(self->handle));
  STORE(&self->ended, 1);
  /* Bounded, so that a lookup that waits for this callback fails the check
     below instead of hanging. */
  clock_gettime(CLOCK_REALTIME, &deadline);
  deadline.tv_sec += 5;
  if (pthread_mutex_timedlock(self->program_lock, &deadline) == 0) {
    STORE(&self->locked, 1);
    pthread_mutex_unlock(self->program_lock);
  }
  STORE(&self->done, 1);
}

int run_lookup_beside_ending_callback(const char* host, int port) {
  static const char* program = "Lookup beside an ending callback";
  static pthread_mutex_t program_lock = PTHREAD_MUTEX_INITIALIZER;
  static SelfEnd self; /* callbacks may outlive this function */
  RsHandle handle = 0;
  RsHandle other = 0;
  bool status = false;
  int result;

  if ((result = rs_create_context(&handle)) != 0 || (result = rs_create_context(&other)) != 0) {
    return c_step_failed(program, 1, result);
  }
  if ((result = rs_login(handle, host, port)) != 0) return c_step_failed(program, 2, result);
  self.handle = handle;
  self.program_lock = &program_lock;
  STORE(&self.calls, 0);
  STORE(&self.ended, 0);
  STORE(&self.locked, 0);
  STORE(&self.done, 0);

  pthread_mutex_lock(&program_lock);
  if ((result = rs_setcallback_realtime_joint_status(handle, end_then_lock, &self)) != 0) {
    pthread_mutex_unlock(&program_lock);
    return c_step_failed(program, 3, result);
  }
  if (!c_wait_for(&self.ended, 1)) {
    pthread_mutex_unlock(&program_lock);
    return c_step_failed(program, 4, 0);
  }
  /* Calls on unrelated handles, with the program's lock held. */
  result = rs_get_login_status(other, &status);
  pthread_mutex_unlock(&program_lock);
  if (result != 0) return c_step_failed(program, 5, result);
  if (!c_wait_for(&self.done, 1)) return c_step_failed(program, 6, 0);
  if (!LOAD(&self.locked)) return c_step_failed(program, 7, 0);
  if ((result = LOAD(&self.result)) != 0) return c_step_failed(program, 8, result);
  return 0;
}

/* ---- Cycles of contexts whose callbacks end each other and themselves ---- */

typedef struct Ending {
  int own;
  int other;
  int calls;
  int* ended; /* of the cycle */
} Ending;

enum { kMaxCycles = 256 };

static void end_other_then_own(const JointStatus* joints, int count, void* arg) {
  Ending* ending = (Ending*)arg;
  (void)joints;
  (void)count;
  if (ADD(&ending->calls, 1) != 1) return;
  rs_destory_context(ending->other);
  rs_destory_context(ending->own);
  ADD(ending->ended, 1);
}

int run_ending_cycles(const char* host, int port_a, int port_b, int cycles) {
  static const char* program = "Ending cycles";
  /* Static: a callback of a context that another one ended may still be
     running when its cycle is over. */
  static Ending endings[2 * kMaxCycles];
  static int ended[kMaxCycles];
  bool status = false;
  int cycle;
  int result;

  if (cycles > kMaxCycles) return c_step_failed(program, 1, cycles);
  for (cycle = 0; cycle < cycles; ++cycle) {
    RsHandle a = 0;
    RsHandle b = 0;
    Ending* from_a = &endings[2 * cycle];
    Ending* from_b = &endings[2 * cycle + 1];
    if ((result = rs_create_context(&a)) != 0 || (result = rs_create_context(&b)) != 0) {
      return c_step_failed(program, 2, result);
    }
    if ((result = rs_login(a, host, port_a)) != 0 || (result = rs_login(b, host, port_b)) != 0) {
      return c_step_failed(program, 3, result);
    }
    from_a->own = from_b->other = a;
    from_b->own = from_a->other = b;
    from_a->ended = from_b->ended = &ended[cycle];
    STORE(&from_a->calls, 0);
    STORE(&from_b->calls, 0);
    STORE(&ended[cycle], 0);
    if ((result = rs_setcallback_realtime_joint_status(a, end_other_then_own, from_a)) != 0 ||
        (result = rs_setcallback_realtime_joint_status(b, end_other_then_own, from_b)) != 0) {
      return c_step_failed(program, 4, result);
    }
    if (!c_wait_for(&ended[cycle], 1)) return c_step_failed(program, 5, cycle);
    /* The first callback to run has ended both contexts. */
    if ((result = rs_get_login_status(a, &status)) != 1002 || (result = rs_get_login_status(b, &status)) != 1002) {
      return c_step_failed(program, 6, result);
    }
  }
  return 0;
}

/* ---- Ending an object from another thread while its slow callbacks run ---- */

typedef struct SlowFeed {
  int calls;
  int thread_ended; /* the thread that ran the callbacks has ended */
} SlowFeed;

static pthread_key_t g_feed_thread;
static pthread_once_t g_feed_thread_once = PTHREAD_ONCE_INIT;

/* Runs as a thread that ran a callback ends, before a join of it returns. */
static void mark_thread_ended(void* feed) { STORE(&((SlowFeed*)feed)->thread_ended, 1); }

static void make_feed_thread_key(void) { pthread_key_create(&g_feed_thread, mark_thread_ended); }

/* Works for about 2 ms, as a callback that computes does (a sleep would free
   the CPU for the ending thread). */
static void slow_joint_status(const JointStatus* joints, int count, void* arg) {
  SlowFeed* feed = (SlowFeed*)arg;
  struct timespec start;
  struct timespec now;
  (void)joints;
  (void)count;
  if (pthread_getspecific(g_feed_thread) == NULL) pthread_setspecific(g_feed_thread, feed);
  ADD(&feed->calls, 1);
  clock_gettime(CLOCK_MONOTONIC, &start);
  do {
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while ((now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec) < 2000000L);
}

/* Sockets of this process whose peer is the controller's RPC or RTDE port. */
static int sockets_to(int port) {
  DIR* dir = opendir("/proc/self/fd");
  struct dirent* entry;
  int count = 0;
  if (dir == NULL) return -1;
  while ((entry = readdir(dir)) != NULL) {
    struct sockaddr_in peer;
    socklen_t size = sizeof peer;
    int peer_port;
    if (entry->d_name[0] == '.') continue;
    if (getpeername(atoi(entry->d_name), (struct sockaddr*)&peer, &size) != 0 || peer.sin_family != AF_INET) {
      continue;
    }
    peer_port = ntohs(peer.sin_port);
    if (peer_port == port + 4 || peer_port == port + 10) ++count;
  }
  closedir(dir);
  return count;
}

typedef struct ContextEnder {
  RsHandle handle;
  int uninitialize;
} ContextEnder;

static int begin_context(void* self, const char* host, int port, CJointCallback callback, void* arg) {
  ContextEnder* ender = (ContextEnder*)self;
  int result;
  if ((result = rs_create_context(&ender->handle)) != 0 || (result = rs_login(ender->handle, host, port)) != 0) {
    return result;
  }
  return rs_setcallback_realtime_joint_status(ender->handle, callback, arg);
}

static int end_context(void* self) {
  ContextEnder* ender = (ContextEnder*)self;
  return ender->uninitialize ? rs_uninitialize() : rs_destory_context(ender->handle);
}

CEnder c_context_ender(int uninitialize) {
  static ContextEnder enders[2];
  CEnder ender;
  enders[uninitialize != 0].uninitialize = uninitialize != 0;
  ender.self = &enders[uninitialize != 0];
  ender.begin = begin_context;
  ender.end = end_context;
  return ender;
}

enum { kFeeds = 1024 };

int run_end_beside_slow_callbacks(const char* host, int port, const CEnder* ender, int cycles) {
  static const char* program = "End beside slow callbacks";
  /* Static: a thread that outlives its cycle still marks its feed. */
  static SlowFeed feeds[kFeeds];
  static int next_feed;
  int threads_left = 0; /* ends that returned before the callbacks' thread ended */
  int sockets_left = 0;  /* ends that returned with a link still open */
  int cycle;
  int result;

  pthread_once(&g_feed_thread_once, make_feed_thread_key);
  for (cycle = 0; cycle < cycles; ++cycle) {
    SlowFeed* feed = &feeds[next_feed++ % kFeeds];
    STORE(&feed->calls, 0);
    STORE(&feed->thread_ended, 0);
    if ((result = ender->begin(ender->self, host, port, slow_joint_status, feed)) != 0) {
      return c_step_failed(program, 1, result);
    }
    if (!c_wait_for(&feed->calls, 2)) return c_step_failed(program, 2, cycle);
    if ((result = sockets_to(port)) < 2) return c_step_failed(program, 3, result); /* RPC and RTDE */
    if ((result = ender->end(ender->self)) != 0) return c_step_failed(program, 4, result);
    /* What must hold when the end returns, in every cycle. */
    if (!LOAD(&feed->thread_ended)) ++threads_left;
    if (sockets_to(port) != 0) ++sockets_left;
  }
  if (threads_left != 0 || sockets_left != 0) {
    fprintf(stderr, "%s: of %d ends, %d returned before the callbacks' thread ended, %d with a link open\n",
            program, cycles, threads_left, sockets_left);
    return c_step_failed(program, 5, threads_left + sockets_left);
  }
  return 0;
}
