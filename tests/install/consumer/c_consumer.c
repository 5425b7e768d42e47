/* Uses the installed SDK's flat C API from C99, without a controller:
   contexts, their login state and the legacy error texts. Exits 0 when each
   answers as documented. */
#include <stdbool.h>
#include <stdio.h>
#include <string.h>

#include "morv/legacy/rs_api.h"

int main(void) {
  RsHandle handle = 0;
  bool logged_in = true;
  int failures = 0;
  failures += rs_initialize() != 0;
  failures += rs_create_context(&handle) != 0;
  failures += rs_get_login_status(handle, &logged_in) != 0 || logged_in;
  const char* text = rs_get_error_information_by_errcode(handle, 10002);
  failures += text == NULL || strlen(text) == 0;
  failures += rs_destory_context(handle) != 0;
  failures += rs_destory_context(handle) != 1002; /* gone */
  failures += rs_uninitialize() != 0;
  printf("C API: %s (text of 10002: %s)\n", failures == 0 ? "ok" : "FAILED", text ? text : "(null)");
  return failures == 0 ? 0 : 1;
}
