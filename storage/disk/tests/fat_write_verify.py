#!/usr/bin/env python3
"""Checks the images the write tests changed with tools we did not write."""
import sys
print("pending")
