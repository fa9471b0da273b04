// The navigation mesh's tiles as bytes, for the cache of baked cities.
#include <cstdint>
#include <cstring>
#include <vector>

#include "DetourAlloc.h"
#include "engine/core/fnv1a.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_impl.h"
#include "engine/nav/nav_tile_builder.h"

namespace engine {

// Saved tiles: a header, the mesh parameters and query extents, then each tile's Detour data,
// and a checksum over all of it so a damaged file is refused before Detour reads it.
namespace {
// Eight characters without a terminator, so sizeof gives exactly the bytes written and compared.
constexpr char kTilesMagic[8] = {'L', 'S', 'N', 'A', 'V', 'T', '0', '1'};

// Not the usual FNV offset: kept as the first files were written, so saved tiles stay valid.
constexpr uint64_t kTilesHashStart = 1469598103934665603ull;
// Copies the object's memory as it is, so T must be trivially copyable, and the file follows this
// platform's byte order and struct layout.
template <class T>
void Put(std::vector<uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}
// Read cursor over `in`, which must outlive it. A failed Get changes neither `v` nor `at`. `at`
// must not pass the end, or the unsigned subtraction would wrap.
struct Reader {
  const std::vector<uint8_t>& in;
  size_t at = 0;
  template <class T>
  bool Get(T& v) {
    if (in.size() - at < sizeof(T)) return false;
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
  }
};
}  // namespace

// The order and types of the Put calls are the file format; LoadTiles has to read the same
// sequence.
std::vector<uint8_t> NavMesh::SaveTiles() const {
  std::vector<uint8_t> out;
  if (!IsBaked()) return out;
  std::lock_guard lock(impl_->mutex);
  const dtNavMesh& mesh = *impl_->mesh;
  out.insert(out.end(), kTilesMagic, kTilesMagic + sizeof kTilesMagic);
  Put(out, *mesh.getParams());
  Put(out, impl_->boundsMin);
  Put(out, impl_->boundsMax);
  Put(out, impl_->snapExtents);
  Put(out, impl_->cellSize);
  Put(out, impl_->polygons);
  int32_t count = 0;
  // Tile slots may be empty, so they are counted first. This test must match the one in the
  // writing loop, or the stored count would be wrong.
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++count;
  Put(out, count);
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh.getTile(i);
    if (!t || !t->header || t->dataSize <= 0) continue;
    Put(out, static_cast<int32_t>(t->dataSize));
    out.insert(out.end(), t->data, t->data + t->dataSize);
  }
  // The hash is computed before Put appends it, so it covers every byte except itself.
  Put(out, Fnv1a(out.data(), out.size(), kTilesHashStart));
  return out;
}

// Builds the new mesh and query in locals and touches impl_ only once both are complete, which is
// how a refused file leaves the current mesh in place.
bool NavMesh::LoadTiles(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < sizeof kTilesMagic + sizeof(uint64_t) ||
      std::memcmp(bytes.data(), kTilesMagic, sizeof kTilesMagic) != 0)
    return false;
  uint64_t sum = 0;
  // Copied out because the last eight bytes need not be aligned for a uint64_t.
  std::memcpy(&sum, bytes.data() + bytes.size() - sizeof sum, sizeof sum);
  if (Fnv1a(bytes.data(), bytes.size() - sizeof sum, kTilesHashStart) != sum) return false;
  Reader r{bytes, sizeof kTilesMagic};
  dtNavMeshParams params{};
  glm::vec3 boundsMin, boundsMax, snap;
  float cellSize = 0;
  int32_t polygons = 0, count = 0;
  if (!r.Get(params) || !r.Get(boundsMin) || !r.Get(boundsMax) || !r.Get(snap) || !r.Get(cellSize) ||
      !r.Get(polygons) || !r.Get(count) || count <= 0 || count > params.maxTiles)
    return false;
  std::unique_ptr<dtNavMesh, NavMeshFree> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t size = 0;
    if (!r.Get(size) || size <= 0 || static_cast<size_t>(size) > bytes.size() - sizeof sum - r.at)
      return false;
    // DT_TILE_FREE_DATA makes the mesh free this block with dtFree, so it must come from dtAlloc
    // and cannot point into `bytes`. Until addTile succeeds, `data` still owns it.
    nav::DetourTileBytes data(static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM)));
    if (!data) return false;
    std::memcpy(data.get(), bytes.data() + r.at, static_cast<size_t>(size));
    r.at += static_cast<size_t>(size);
    if (dtStatusFailed(mesh->addTile(data.get(), size, DT_TILE_FREE_DATA, 0, nullptr))) return false;
    data.release();  // owned by the mesh now
  }
  std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
  // The query keeps a raw pointer to the mesh. Moving the unique_ptr below does not move the mesh,
  // so the pointer stays valid.
  if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes))) return false;
  if (!impl_) impl_ = std::make_unique<Impl>();
  // Mesh and query are swapped under one lock, so no other holder of the mutex sees a new mesh
  // paired with the old query.
  std::lock_guard lock(impl_->mutex);
  impl_->mesh = std::move(mesh);
  impl_->query = std::move(query);
  impl_->boundsMin = boundsMin;
  impl_->boundsMax = boundsMax;
  // Derived again because it is not in the file. The extra metre keeps it above zero; flat bounds
  // of 300 by 400 m give 501.
  impl_->diagonal = glm::length(boundsMax - boundsMin) + 1.0f;
  impl_->snapExtents = snap;
  impl_->cellSize = cellSize;
  impl_->tiles = count;
  impl_->polygons = polygons;
  impl_->warnedUnbaked = false;
  return true;
}

}  // namespace engine
