# Tests of the cluster map and its view.
