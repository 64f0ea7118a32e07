#pragma once

namespace platform {
class Registry;
class AssetCatalog;

// Schemas of AudioSource, ParticleSystem, Animation and Animator (and the WrapMode names).
// The first call also adds the media asset loaders to the global catalog.
void registerMediaComponents(Registry& registry);

// Loaders for <contentDir>/assets/sounds.json (audio clips), assets/animations/*.json (clips)
// and assets/animations/controllers/*.json (animator controllers).
void addMediaAssetLoaders(AssetCatalog& catalog);
}  // namespace platform
