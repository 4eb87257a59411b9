# A lower folder, a higher one that links it, and the higher one's windows.
set(target_low yoriai_low)
set(allowed_low "")
set(target_high yoriai_high)
set(allowed_high "low")
set(target_high_ui yoriai_high_ui)
set(allowed_high_ui "high;low")
set(yoriai_folders "low;high;high/ui")
