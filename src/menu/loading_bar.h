// Fills a bar across the loading panel while it shows, over the time the load takes.
#pragma once

#include "platform/engine.h"

namespace menu {

class LoadingBar : public eng::Component {
 public:
  eng::RectTransform* fill = nullptr;  // the bar's fill; its width grows from 0 to full_width
  float full_width = 600.0f;           // reference pixels
  double duration = 5.0;               // game seconds

  void OnEnable() override;
  void Update() override;

 private:
  double elapsed_ = 0.0;
  void apply();
};

}  // namespace menu
