#pragma once
// The tables of hub.db, as the migrations that build them. A new schema change is a new migration
// at the end; migrations already released never change.
#include "store/schema_migrations.h"

namespace sorvanta::hub {

const schema_history& hub_schema();

// The version this build creates and upgrades to.
inline int hub_schema_version() { return hub_schema().newest(); }

}  // namespace sorvanta::hub
