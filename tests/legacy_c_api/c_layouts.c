/* The legacy records and enums as C sees them (compared with C++ by the
   tests). Built as C99. */
#include "c_checks.h"
#include "morv/legacy/rs_api.h"

#define ALIGNMENT_OF(type) offsetof(struct { char before; type value; }, value)
#define LAYOUT_ROW(type) {#type, sizeof(type), ALIGNMENT_OF(type)},

const CTypeLayout c_type_layouts[] = {LEGACY_C_TYPES(LAYOUT_ROW){NULL, 0, 0}};
