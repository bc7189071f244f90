// Page interface of the notification plugin.
import { invoke } from '../core/host';

export type Permission = 'granted' | 'denied' | 'default' | 'prompt' | 'prompt-with-rationale';

export interface Options {
  title: string;
  body?: string;
  icon?: string;
}

export function isPermissionGranted(): Promise<boolean> {
  return invoke<boolean>('plugin:notification|is_permission_granted');
}

export function requestPermission(): Promise<Permission> {
  return invoke<Permission>('plugin:notification|request_permission');
}

export function sendNotification(options: Options | string): Promise<void> {
  const value = typeof options === 'string' ? { title: options } : options;
  return invoke<void>('plugin:notification|notify', { options: value });
}
