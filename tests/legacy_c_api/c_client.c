/* A plain C program's session over the C API. Built as C99 (POSIX for the
   sleep; GCC's atomic builtins for the counter the callback shares). */
#define _POSIX_C_SOURCE 200809L

#include <math.h>
#include <stdio.h>
#include <time.h>

#include "c_checks.h"
#include "morv/legacy/rs_api.h"

/* Runs on the library's callback thread, so the count goes up atomically for c_wait_for to read. A
   package that reports other than 6 joints is not counted. */
static void count_joint_status(const JointStatus* joints, int count, void* arg) {
  (void)joints;
  if (count == 6) __atomic_add_fetch((int*)arg, 1, __ATOMIC_SEQ_CST);
}

/* Polls every 1 ms for 5000 rounds, so it gives up after about 5 s plus whatever each sleep
   overruns. For example, least 3 returns 1 on the first round that reads 3 or more. */
int c_wait_for(const int* counter, int least) {
  struct timespec pause = {0, 1000000};
  int waited;
  for (waited = 0; waited < 5000; ++waited) {
    if (__atomic_load_n(counter, __ATOMIC_SEQ_CST) >= least) return 1;
    nanosleep(&pause, NULL);
  }
  return 0;
}

int c_step_failed(const char* program, int step, int result) {
  fprintf(stderr, "%s: step %d gave %d\n", program, step, result);
  return step;
}

static int failed(int step, int result) { return c_step_failed("C client", step, result); }

int run_c_client(const char* host, int port) {
  RsHandle handle = 0;
  bool logged_in = false;
  int joint_packages = 0;
  const double target[6] = {0.1, -0.2, 0.3, -0.4, 0.5, -0.6};
  JointStatus joints[6];
  int i;
  int result;

  if ((result = rs_create_context(&handle)) != 0) return failed(1, result);
  if ((result = rs_login(handle, host, port)) != 0) return failed(2, result);
  /* Fails both when the query errs and when it reports not logged in; in the second case the
     printed result is 0. */
  if ((result = rs_get_login_status(handle, &logged_in)) != 0 || !logged_in) return failed(3, result);
  if ((result = rs_setcallback_realtime_joint_status(handle, count_joint_status, &joint_packages)) != 0)
    return failed(4, result);
  if (!c_wait_for(&joint_packages, 3)) return failed(5, joint_packages);
  if ((result = rs_init_global_move_profile(handle)) != 0) return failed(6, result);
  if ((result = rs_move_joint(handle, target, true)) != 0) return failed(7, result);
  if ((result = rs_get_joint_status(handle, joints)) != 0) return failed(8, result);
  for (i = 0; i < 6; ++i) {
    /* Each position must match the target within 1e-6. A mismatch reports step 8 with the joint
       index where a result would go. */
    if (fabs(joints[i].position - target[i]) > 1e-6) return failed(8, i);
  }
  if ((result = rs_logout(handle)) != 0) return failed(9, result);
  if ((result = rs_get_login_status(handle, &logged_in)) != 0 || logged_in) return failed(10, result);
  if ((result = rs_destory_context(handle)) != 0) return failed(11, result);
  /* The first destroy removed the handle, so a second one must give 1002. */
  if ((result = rs_destory_context(handle)) != 1002) return failed(12, result);
  return 0;
}
