# The order of the source folders, lowest first: platform and bridge < core <
# airfields < model and ui (siblings that know nothing of each other) < views
# < editors, settings, exchange, devices < app. A folder may use its own and
# lower ranks only; folders of one rank do not use each other. Read by the
# include check and the link check.
set(_rank_platform 0)
set(_rank_bridge 0)
set(_rank_core 1)
set(_rank_airfields 2)
set(_rank_model 3)
set(_rank_ui 3)
set(_rank_views 4)
set(_rank_editors 5)
set(_rank_settings 5)
set(_rank_exchange 5)
set(_rank_devices 5)
set(_rank_app 6)
set(_folders platform bridge core airfields model ui views editors settings exchange devices app)
